/*
 * Exercises the way pictures are kept apart from documents: data URLs are replaced by references
 * made from their hash, stored once, and put back later. The first tests cover the pure conversion
 * functions, the others the store that caches pictures in front of the storage queue. Store calls
 * finish in two stages, a job on the queue and then a completion on the engine executor, so a test
 * must let both run before it looks at the results.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/image_references.h"
#include "core/image_store.h"
#include "core/storage_session.h"
#include "storage_test_support.h"

namespace veltra {
namespace {

using nlohmann::json;

json imageNode(const std::string& src) {
  return json{{"type", "image"}, {"attrs", {{"src", src}, {"alt", "x"}}}};
}

TEST(ImageReferences, HashIsLowercaseSha256OfTheText) {
  EXPECT_EQ(imageHash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  const std::string reference = imageReference(imageHash("data:image/png;base64,AAAA"));
  // The 64 hex digits of the hash plus a prefix of 15 characters.
  EXPECT_EQ(reference.size(), 79u);
  EXPECT_TRUE(isImageReference(reference));
  EXPECT_EQ(imageReferenceHash(reference), imageHash("data:image/png;base64,AAAA"));
  EXPECT_FALSE(isImageReference("https://example.com/a.png"));
  EXPECT_EQ(imageReferenceHash("data:image/png;base64,AAAA"), "");
}

TEST(ImageReferences, ExternalizeCollectsEachPictureOnceAndInlineRestoresThem) {
  const std::string first = "data:image/png;base64,Zmlyc3Q=";
  const std::string second = "data:image/gif;base64,c2Vjb25k";
  const std::string stored = imageReference(imageHash("elsewhere"));
  // The first picture occurs at the top level and again inside a blockquote, the second just in
  // the blockquote. The other entries must pass through unchanged: a web address, an existing
  // reference, and a paragraph whose text merely looks like a picture.
  const json document{
      {"type", "doc"},
      {"content",
       {imageNode(first),
        {{"type", "blockquote"}, {"content", {imageNode(second), imageNode(first)}}},
        imageNode("https://example.com/x.png"),
        imageNode(stored),
        {{"type", "paragraph"}, {"content", {{{"type", "text"}, {"text", first}}}}}}}};

  const ExternalizedDocument result = externalizeImages(document, 42);
  ASSERT_EQ(result.images.size(), 2u);
  // The third field is the length of the data URL text, 22 characters of prefix and 8 of base64,
  // not of the decoded picture. The last is the time passed in above. The extra parentheses keep
  // the macro from splitting the braces at their commas.
  EXPECT_EQ(result.images[0], (ImageRecord{imageHash(first), first, 30, 42}));
  EXPECT_EQ(result.images[1].hash, imageHash(second));
  const json& content = result.document["content"];
  EXPECT_EQ(content[0]["attrs"]["src"], imageReference(imageHash(first)));
  EXPECT_EQ(content[1]["content"][1]["attrs"]["src"], imageReference(imageHash(first)));
  EXPECT_EQ(content[2]["attrs"]["src"], "https://example.com/x.png");
  EXPECT_EQ(content[4], document["content"][4]);  // text is not an image

  // The reference that was in the document from the start has no entry in the map and stays as it
  // is, so the result equals the input.
  const json restored =
      inlineImages(result.document, {{imageHash(first), first}, {imageHash(second), second}});
  EXPECT_EQ(restored, document);
  // A picture missing from the map leaves its reference in place instead of failing or losing the
  // node.
  const json partly = inlineImages(result.document, {{imageHash(second), second}});
  EXPECT_EQ(partly["content"][0]["attrs"]["src"], imageReference(imageHash(first)));
}

// The queue is declared last because it is built from the directory, executor and clock, and must
// be destroyed before them.
class ImageStoreTest : public ::testing::Test {
 protected:
  ImageStoreTest() : queue_(dir_.file("veltra.db"), engine_.executor(), clock_) {}

  // The order matters: draining finishes the storage jobs, which hand their completions to the
  // engine, and runAll then runs those.
  void settle() {
    queue_.drain();
    engine_.runAll();
  }

  std::vector<std::string> storedHashes() {
    std::vector<std::string> hashes;
    // The job writes to a local variable by reference, so the queue must be drained before this
    // method returns.
    queue_.post([&](StorageSession& session) { hashes = session.imageHashes(); });
    queue_.drain();
    return hashes;
  }

  testing::TempDir dir_;
  testing::FakeClock clock_;
  testing::ManualExecutor engine_;
  StorageQueue queue_;
};

TEST_F(ImageStoreTest, SavingTheSamePictureTwiceWritesOneRecord) {
  ImageStore store(queue_, clock_);
  int failures = 0;
  const auto count = [&](std::exception_ptr error) { failures += error ? 1 : 0; };
  const std::string hash = store.saveImage("data:image/png;base64,AAAA", count);
  // A later time on the second save shows that the hash depends on the text alone.
  clock_.set(clock_.nowMs() + 1000);
  EXPECT_EQ(store.saveImage("data:image/png;base64,AAAA", count), hash);
  settle();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(storedHashes(), std::vector<std::string>{hash});
  ASSERT_TRUE(store.peekImage(hash));
  EXPECT_EQ(*store.peekImage(hash), "data:image/png;base64,AAAA");
}

TEST_F(ImageStoreTest, OverlappingLoadsOfOneHashShareOneRead) {
  const std::string data = "data:image/png;base64,QkJCQg==";
  const std::string hash = imageHash(data);
  // Written through the queue and not through the store, so the store created below starts without
  // this picture in its cache.
  queue_.post([&](StorageSession& session) { session.saveImageRecord({hash, data, 30, 1}); });
  queue_.drain();

  ImageStore store(queue_, clock_);
  EXPECT_EQ(store.peekImage(hash), nullptr);
  std::vector<std::string> results;
  const auto collect = [&](ImageStore::ImageData loaded) {
    results.push_back(loaded ? *loaded : "null");
  };
  store.loadImage(hash, collect);
  store.loadImage(hash, collect);
  store.loadImage(imageHash("missing"), collect);
  settle();
  EXPECT_EQ(engine_.posted(), 2);  // one read per distinct hash
  EXPECT_EQ(results, (std::vector<std::string>{data, data, "null"}));

  store.loadImage(hash, collect);  // served from the cache
  // There was no settle() after the last load, so a cached picture reaches the callback before
  // loadImage returns.
  EXPECT_EQ(results.size(), 4u);
  EXPECT_EQ(engine_.posted(), 2);
}

TEST(ImageStore, StorageFailureYieldsNull) {
  testing::TempDir dir;
  testing::FakeClock clock;
  testing::ManualExecutor engine;
  // A plain file stands where the database path needs a directory, so opening the database must
  // fail.
  std::ofstream(dir.file("not-a-dir")) << "x";
  StorageQueue queue(dir.file("not-a-dir") / "veltra.db", engine.executor(), clock);
  ImageStore store(queue, clock);
  // Without this flag the test would pass even if the callback, and the check inside it, never
  // ran.
  bool called = false;
  store.loadImage(imageHash("a"), [&](ImageStore::ImageData loaded) {
    called = true;
    EXPECT_EQ(loaded, nullptr);
  });
  queue.drain();
  engine.runAll();
  EXPECT_TRUE(called);
}

}  // namespace
}  // namespace veltra
