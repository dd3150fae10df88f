// Markdown export and import over the channel, including the desktop
// window's save and open dialogs.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "op_client_fixture.h"

namespace veltra {
namespace {

using nlohmann::json;
using testing::EngineHarness;
using testing::TempDirectory;
using testing::OpClientTest;

// Encodes bytes as padded base64 for the import op's data argument. Bits collect in value and
// leave six at a time, highest first. The single byte "M" (77, binary 01001101) gives 19, which is
// T; the two bits left over, 01, are filled up to 010000, which is 16 or Q, and padding makes it
// "TQ==".
std::string base64(std::string_view bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (const char c : bytes) {
    // Bits already written out are not cleared: they shift off the top of the unsigned value,
    // which is well defined, and the mask with 63 ignores them. The cast to unsigned char matters
    // for bytes from 0x80 up, which could otherwise be sign-extended and overwrite bits still
    // waiting.
    value = (value << 8) | static_cast<unsigned char>(c);
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += kAlphabet[(value >> bits) & 63];
    }
  }
  // Two or four bits remain when the input length is not a multiple of three; zeros fill them up
  // to six.
  if (bits > 0) out += kAlphabet[(value << (6 - bits)) & 63];
  while (out.size() % 4 != 0) out += '=';
  return out;
}

// Reads in binary mode so that the comparison sees the exact bytes, line endings included. A file
// that cannot be opened gives an empty string, which then fails the caller's comparison.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class MarkdownOpsTest : public OpClientTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(client_.read()["event"], "state");  // the snapshot comes first
    // The name has characters that file names cannot freely hold, and the document opens with a
    // level 1 heading equal to the name. That lets one project test both the cleaned file name and
    // the title not being doubled.
    projectId_ = engine_.onEngine([this] {
      const std::string id = engine_.store().addProject("Plans: Q1/Q2");
      engine_.store().updateProjectContent(
          id, JsonText::fromJson(json::parse(R"({"type":"doc","content":[
            {"type":"heading","attrs":{"level":1},"content":[{"type":"text","text":"Plans: Q1/Q2"}]},
            {"type":"paragraph","content":[{"type":"text","text":"Ship it","marks":[{"type":"bold"}]}]}]})")));
      return id;
    });
  }

  std::string projectId_;
};

TEST_F(MarkdownOpsTest, ExportGivesTheFileNameAndTextWithTheTitleOnce) {
  const json reply = call("markdown.export", {{"projectId", projectId_}});
  ASSERT_TRUE(reply["ok"]) << reply.dump();
  // The colon and the slash each become a hyphen, while the spaces stay.
  EXPECT_EQ(reply["result"]["fileName"], "Plans- Q1-Q2.md");
  EXPECT_EQ(reply["result"]["text"], "# Plans: Q1/Q2\n\n**Ship it**\n");

  const json unknown = call("markdown.export", {{"projectId", "nope"}});
  EXPECT_FALSE(unknown["ok"]);
}

TEST_F(MarkdownOpsTest, ImportConvertsTextAndRefusesBinaryBytes) {
  // The input starts with a UTF-8 byte order mark and a front matter block. Neither may become
  // content, so just the heading and the task list are left, which makes two blocks.
  const json reply = call("markdown.import",
                          {{"data", base64("\xEF\xBB\xBF---\nx: 1\n---\n## Sub\n\n- [x] done\n")}});
  ASSERT_TRUE(reply["ok"]) << reply.dump();
  EXPECT_EQ(reply["result"]["blocks"], 2);
  EXPECT_EQ(reply["result"]["content"][0],
            json::parse(R"({"type":"heading","attrs":{"level":2},"content":[{"type":"text","text":"Sub"}]})"));
  EXPECT_EQ(reply["result"]["content"][1]["type"], "taskList");

  std::string garbage;
  // Since 151 is odd, each run of 256 steps yields every byte value once, so the 512 bytes hold
  // each value twice, NUL included. The sequence starts 7, 158, 53, and 158 (0x9E) cannot start a
  // UTF-8 character.
  for (int i = 0; i < 512; ++i) garbage += static_cast<char>((i * 151 + 7) % 256);
  const json refused = call("markdown.import", {{"data", base64(garbage)}});
  EXPECT_FALSE(refused["ok"]);
  EXPECT_EQ(refused["error"], "the file is not a Markdown text file");
  EXPECT_FALSE(call("markdown.import", {{"data", "not base64!"}})["ok"]);
}

TEST_F(MarkdownOpsTest, SaveDialogWritesTheFileAndACancelWritesNothing) {
  TempDirectory directory;
  const auto target = directory.path() / "chosen.md";
  // The answer set here is what the harness dialog returns as the user's choice: a path means
  // chosen, an empty answer means cancelled. The returned 0 is not used.
  engine_.onEngine([&] {
    engine_.dialogs().answer = target;
    return 0;
  });
  const json saved = call("markdown.saveFile", {{"projectId", projectId_}, {"title", "Export"}});
  ASSERT_TRUE(saved["ok"]) << saved.dump();
  EXPECT_EQ(saved["result"]["saved"], true);
  EXPECT_EQ(readFile(target), "# Plans: Q1/Q2\n\n**Ship it**\n");
  const auto shown = engine_.onEngine([&] { return engine_.dialogs().shown; });
  // Fatal on purpose, because the next lines index the first entry.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].suggestedName, "Plans- Q1-Q2.md");
  EXPECT_EQ(shown[0].title, "Export");

  // The first save must be gone, or the existence check after the cancel could not tell an old
  // file from a new one.
  std::filesystem::remove(target);
  engine_.onEngine([&] {
    engine_.dialogs().answer.reset();
    return 0;
  });
  const json cancelled = call("markdown.saveFile", {{"projectId", projectId_}});
  EXPECT_EQ(cancelled["result"]["saved"], false);
  EXPECT_FALSE(std::filesystem::exists(target));

  // A folder cannot be written as a file: the page then downloads instead.
  engine_.onEngine([&] {
    engine_.dialogs().answer = directory.path();
    return 0;
  });
  const json failed = call("markdown.saveFile", {{"projectId", projectId_}});
  EXPECT_FALSE(failed["ok"]);
}

TEST_F(MarkdownOpsTest, OpenDialogReadsAndConvertsTheChosenFile) {
  TempDirectory directory;
  const auto notes = directory.path() / "notes.md";
  std::ofstream(notes, std::ios::binary) << "Para one\n\nPara two\n";
  const auto picture = directory.path() / "picture.md";
  // The explicit length of 11 keeps the three trailing NUL bytes, which a plain C string would
  // drop. The name ends in .md, so the refusal has to come from the content. The temporary stream
  // closes at the end of the statement, so the bytes are on file before the op reads them.
  std::ofstream(picture, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0", 11);

  engine_.onEngine([&] {
    engine_.dialogs().answer = notes;
    return 0;
  });
  const json opened = call("markdown.openFile", json::object());
  ASSERT_TRUE(opened["ok"]) << opened.dump();
  EXPECT_EQ(opened["result"]["blocks"], 2);

  engine_.onEngine([&] {
    engine_.dialogs().answer = picture;
    return 0;
  });
  EXPECT_FALSE(call("markdown.openFile", json::object())["ok"]);

  engine_.onEngine([&] {
    engine_.dialogs().answer.reset();
    return 0;
  });
  EXPECT_EQ(call("markdown.openFile", json::object())["result"]["cancelled"], true);

  engine_.onEngine([&] {
    // Having no dialog at all is an error, unlike a cancel, which answers with a result.
    engine_.dialogs().present = false;
    return 0;
  });
  const json noWindow = call("markdown.openFile", json::object());
  EXPECT_FALSE(noWindow["ok"]);
  EXPECT_EQ(noWindow["error"], "no open dialog");
}

}  // namespace
}  // namespace veltra
