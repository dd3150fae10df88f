// Pictures in memory stay within a bound, and pictures no project refers to
// leave the images table after a start, while every other one stays.
#include <gtest/gtest.h>

#include "core/image_cache.h"
#include "core/image_collection.h"
#include "core/image_references.h"
#include "core/image_store.h"
#include "core/storage_session.h"
#include "core/store_state.h"
#include "storage_test_support.h"

namespace veltra {
namespace {

using nlohmann::json;

// The size is the exact byte count the cache charges for the entry, which keeps the sums in the
// test below simple.
ImageCache::ImageData bytes(std::size_t size, char fill = 'x') {
  return std::make_shared<const std::string>(size, fill);
}

TEST(ImageCacheTest, EvictsTheLeastRecentlyUsedByBytes) {
  ImageCache cache(100);
  cache.insert("a", bytes(40));
  cache.insert("b", bytes(40));
  ASSERT_TRUE(cache.find("a"));  // "b" is now the least recently used
  // A third 40 would bring the total to 120, over the bound of 100, so one entry goes and 80
  // remain. The find above counted as a use of "a", which is why "b" is the one to go.
  cache.insert("c", bytes(40));
  EXPECT_TRUE(cache.find("a"));
  EXPECT_FALSE(cache.find("b"));
  EXPECT_TRUE(cache.find("c"));
  EXPECT_EQ(cache.bytes(), 80U);

  // The old 40 of "a" is taken off before the new 10 is added: 80 - 40 + 10 = 50.
  cache.insert("a", bytes(10));  // replacing counts the new size only
  EXPECT_EQ(cache.bytes(), 50U);
  cache.insert("huge", bytes(101));  // larger than the bound: not kept, nothing evicted
  EXPECT_FALSE(cache.find("huge"));
  EXPECT_EQ(cache.size(), 2U);
}

class ImageCollectionTest : public ::testing::Test {
 protected:
  ImageCollectionTest() : queue_(dir_.file("veltra.db"), engine_.executor(), clock_) {}

  // The creation time is passed in rather than read from the clock, so a test can place a picture
  // before or after the start of the run.
  void store(const std::string& data, Millis createdAt) {
    queue_.post([record = ImageRecord{imageHash(data), data, static_cast<std::int64_t>(data.size()), createdAt}](
                    StorageSession& session) { session.saveImageRecord(record); });
    queue_.drain();
  }

  // The job writes to a local by reference, which is valid only because drain() finishes it before
  // the function returns.
  std::vector<std::string> storedHashes() {
    std::vector<std::string> hashes;
    queue_.post([&](StorageSession& session) { hashes = session.imageHashes(); });
    queue_.drain();
    return hashes;
  }

  // The document holds a reference made from the picture's hash, not its data, so it matches a
  // stored record only if both hash the same string.
  static ProjectPtr project(const std::string& id, const std::string& pictureData) {
    Project project;
    project.id = id;
    project.content = JsonText::fromJson(
        json{{"type", "doc"},
             {"content", {{{"type", "image"}, {"attrs", {{"src", imageReference(imageHash(pictureData))}}}}}}});
    return std::make_shared<const Project>(std::move(project));
  }

  // Order matters: queue_ is built from the three members above it, and being declared last it is
  // destroyed first, while the directory with its database file still exists.
  testing::TempDir dir_;
  testing::FakeClock clock_;
  testing::ManualExecutor engine_;
  StorageQueue queue_;
};

TEST_F(ImageCollectionTest, RemovesOnlyOldPicturesNoProjectRefersTo) {
  const Millis start = 10'000;
  store("data:live", 1);
  store("data:trashed", 1);
  store("data:orphan", 1);
  store("data:new-this-run", start + 5);  // its document may not be saved yet

  StoreState state;
  state.projects = std::make_shared<const ProjectList>(ProjectList{project("p1", "data:live")});
  state.trashedProjects = std::make_shared<const ProjectList>(ProjectList{project("p2", "data:trashed")});
  const auto keep = referencedImageHashes(state);
  // Trashed projects count as well, since restoring one must bring its pictures back.
  EXPECT_EQ(keep, (std::unordered_set<std::string>{imageHash("data:live"), imageHash("data:trashed")}));

  // Starts at a value the removal can't give here, so a callback that never ran would not pass for
  // a correct count.
  std::size_t removed = 99;
  removeUnusedImages(queue_, keep, start, [&](std::size_t count) { removed = count; });
  queue_.drain();
  engine_.runAll();
  EXPECT_EQ(removed, 1U);
  // Hashes do not follow the order in which the pictures were stored, so the expected ones are
  // sorted to match the ascending list read back.
  std::vector<std::string> expected{imageHash("data:live"), imageHash("data:trashed"), imageHash("data:new-this-run")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(storedHashes(), expected);
}

TEST_F(ImageCollectionTest, TheStoreReadsAnEvictedPictureAgain) {
  // Each string is 22 + 60 = 82 bytes: one fits the bound of 100, two do not.
  const std::string first = "data:image/png;base64," + std::string(60, 'A');
  const std::string second = "data:image/png;base64," + std::string(60, 'B');
  ImageStore images(queue_, clock_, 100);
  const std::string firstHash = images.saveImage(first);
  images.saveImage(second);  // the two do not fit together
  queue_.drain();
  engine_.runAll();
  EXPECT_EQ(images.peekImage(firstHash), nullptr);
  std::string loaded;
  // The result arrives through a callback, after the queue has done the read and the engine has
  // run its tasks. The "null" text tells a picture that was not found from a callback that never
  // came.
  images.loadImage(firstHash, [&](ImageStore::ImageData data) { loaded = data ? *data : "null"; });
  queue_.drain();
  engine_.runAll();
  EXPECT_EQ(loaded, first);
  // Loading also puts the picture back in memory, so a peek finds it now.
  ASSERT_TRUE(images.peekImage(firstHash));
}

}  // namespace
}  // namespace veltra
