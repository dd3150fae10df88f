/*
 * Checks the path from pasted text to a document. parseChatInput first decides whether the text is
 * a share link, an export in JSON or a saved page, then reads the threads out of it;
 * chatToMarkdown and chatDocument turn a thread into sections by speaker. Small helpers flatten
 * threads into comparable values, and exports made by repeating a fixture are compared with a
 * conversion of the whole parsed tree. Broken input has to give no thread at all, not the part
 * read before the break.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import_export/chat_fixture.h"
#include "import_export/chat_input.h"
#include "import_export/chat_json.h"
#include "import_export/chatgpt_export.h"
#include "import_export/chat_markdown.h"
#include "import_export/chat_share_page.h"
#include "import_export/claude_export.h"

namespace veltra {
namespace {

using testing::chatFixture;

// A message without its time, so that expected conversations can be written out by hand. The
// defaulted comparison lets whole vectors go into EXPECT_EQ.
struct Said {
  ChatRole role;
  std::string text;
  bool operator==(const Said&) const = default;
};

std::vector<Said> said(const ChatThread& thread) {
  std::vector<Said> messages;
  for (const ChatMessage& message : thread.messages) messages.push_back({message.role, message.text});
  return messages;
}

constexpr ChatRole kUser = ChatRole::User;
constexpr ChatRole kAssistant = ChatRole::Assistant;

TEST(ChatInput, ClassifiesEachKindOfInput) {
  struct Case {
    std::string text;
    ChatInputKind kind;
    std::string url;
    ChatSource service = ChatSource::ChatGpt;
  };
  // A link may stand among other words, and its scheme and host match in any letter case but are
  // returned as typed. The host must match in full, and an id must follow "/share/". In JSON the
  // telling keys are also found further down: "mapping" means ChatGPT, "chat_messages" or "sender"
  // means Claude. Text that is not JSON but names "mapping" is treated as a page.
  const std::vector<Case> cases = {
      {"", ChatInputKind::Unknown, ""},
      {"   \n ", ChatInputKind::Unknown, ""},
      {"  https://chatgpt.com/share/abc-123  and more", ChatInputKind::Url, "https://chatgpt.com/share/abc-123"},
      {"HTTP://Chat.OpenAI.com/share/x", ChatInputKind::Url, "HTTP://Chat.OpenAI.com/share/x"},
      {"https://claude.ai/share/5e1f", ChatInputKind::Url, "https://claude.ai/share/5e1f", ChatSource::Claude},
      {"https://chatgpt.com/share/", ChatInputKind::Unknown, ""},
      {"https://chatgpt.com/c/abc", ChatInputKind::Unknown, ""},
      {"https://chatgpt.com.evil.example/share/abc", ChatInputKind::Unknown, ""},
      {"ftp://chatgpt.com/share/abc", ChatInputKind::Unknown, ""},
      {"<!doctype html><p>hi</p>", ChatInputKind::ChatGptHtml, ""},
      {"<div><SCRIPT src=x></script></div>", ChatInputKind::ChatGptHtml, ""},
      {"<htmlish>no tag here</htmlish>", ChatInputKind::Unknown, ""},
      {R"({"mapping": {}})", ChatInputKind::ChatGptJson, ""},
      {R"([{"chat_messages": []}])", ChatInputKind::ClaudeJson, ""},
      {R"({"data": {"mapping": 1}})", ChatInputKind::ChatGptJson, ""},
      {R"({"deep": [{"sender": "human"}]})", ChatInputKind::ClaudeJson, ""},
      {R"({"title": "neither", "messages": []})", ChatInputKind::Unknown, ""},
      {R"(["just", "text"])", ChatInputKind::Unknown, ""},
      {R"(not json but "mapping" is named)", ChatInputKind::ChatGptHtml, ""},
      {"plain words", ChatInputKind::Unknown, ""},
  };
  for (const Case& c : cases) {
    const ChatInput input = parseChatInput(c.text);
    EXPECT_EQ(chatInputKindName(input.kind), chatInputKindName(c.kind)) << c.text;
    EXPECT_EQ(input.url, c.url) << c.text;
    // The service is compared for links alone; in the other rows it is just the default of the
    // struct.
    if (c.kind == ChatInputKind::Url) {
      EXPECT_EQ(input.service, c.service) << c.text;
    }
    // Even the recognised rows hold no messages, so a kind can be known while the list of threads
    // is empty.
    EXPECT_TRUE(input.threads.empty()) << c.text;
  }
}

TEST(ChatInput, ReadsAChatGptExportAlongTheCurrentBranch) {
  const ChatInput input = parseChatInput(chatFixture("chatgpt-export.json"));
  ASSERT_EQ(input.kind, ChatInputKind::ChatGptJson);
  // The conversation of system messages only shows nothing and is left out.
  ASSERT_EQ(input.threads.size(), 2u);

  const ChatThread& trip = input.threads[0];
  EXPECT_EQ(trip.title, "Trip to Kazan");
  EXPECT_EQ(trip.source, ChatSource::ChatGpt);
  // Two assistant messages in a row stay separate, and a picture is replaced by a line of text
  // giving its size.
  const std::vector<Said> expected = {{kUser, "Plan a **weekend** in Kazan"},
                                      {kAssistant, "Day 1:\n\n- Kremlin\n- Bauman street"},
                                      {kAssistant, "🖼 [image 1024×768]\nA map"}};
  EXPECT_EQ(said(trip), expected);
  // Seconds since 1970: 1 May 2024, 08:00:01 UTC.
  EXPECT_EQ(trip.messages[0].ts, 1714550401.0);

  // Its current node is not in the mapping: the last leaf is followed, and
  // the cycle in the parent links ends the walk.
  const ChatThread& fallback = input.threads[1];
  EXPECT_EQ(fallback.title, "ChatGPT chat");
  const std::vector<Said> walked = {{kUser, "first"}, {kAssistant, "second"}};
  EXPECT_EQ(said(fallback), walked);
}

// Everything a thread carries into a project, as one comparable text.
std::string threadText(const ChatThread& thread) {
  // A missing time is written as "-", so that it differs from a time of zero.
  std::string out = thread.title + "|" + std::string(chatSourceName(thread.source));
  for (const ChatMessage& message : thread.messages) {
    out += "|" + std::to_string(static_cast<int>(message.role)) + ":" + message.text + "@" +
           (message.ts ? std::to_string(*message.ts) : "-");
  }
  return out;
}

// The fixture's conversations again and again, as one export of `copies`
// times as many conversations.
std::string repeatedExport(const std::string& fixture, int copies) {
  const ChatJson conversations = ChatJson::parse(chatFixture(fixture));
  std::string text = "[";
  for (int copy = 0; copy < copies; ++copy) {
    for (const ChatJson& conversation : conversations) {
      // The text is longer than its opening bracket once a conversation has been added, so the
      // comma goes between conversations and not before the first.
      if (text.size() > 1) text += ",\n";
      // With an indent of 1, nested lines start with a space. A line that starts with "{" is
      // therefore the start of a conversation, which the test of broken exports relies on.
      text += conversation.dump(1);
    }
  }
  return text + "]";
}

TEST(ChatInput, AnExportIsReadConversationByConversationAsAWholeTreeWouldBe) {
  for (const std::string fixture : {"chatgpt-export.json", "claude-export.json"}) {
    SCOPED_TRACE(fixture);
    const std::string exported = repeatedExport(fixture, 60);
    // What reading the export as one tree gives: each conversation converted
    // by the kind its first one shows.
    std::vector<std::string> expected;
    for (const ChatJson& conversation : ChatJson::parse(exported)) {
      // A conversation with nothing to show converts to no thread and is left out, as the reader
      // is expected to do.
      const auto thread = fixture.starts_with("chatgpt") ? chatGptConversation(conversation)
                                                         : claudeConversation(conversation);
      if (thread) expected.push_back(threadText(*thread));
    }
    // Both fixtures have two conversations worth showing, so 60 copies give 120. The fixed number
    // keeps two empty lists from passing as equal.
    ASSERT_EQ(expected.size(), 120u);

    const ChatInput input = parseChatInput(exported);
    std::vector<std::string> streamed;
    for (const ChatThread& thread : input.threads) streamed.push_back(threadText(thread));
    // Compares the order of the threads as well as their titles, roles, texts and times.
    EXPECT_EQ(streamed, expected);
  }
}

TEST(ChatInput, AnExportBrokenPartWayGivesNoThread) {
  const std::string exported = repeatedExport("chatgpt-export.json", 20);
  // Finds the first conversation that starts in the second half. The cut falls after the comma, so
  // the text before it ends an entry and whatever is inserted there is the sole fault of the
  // export.
  const std::size_t middle = exported.find("\n{", exported.size() / 2);
  ASSERT_NE(middle, std::string::npos);
  // Damage of different kinds, with many intact conversations before it. The 300 nested lists are
  // well-formed JSON and are refused for their depth; the last row is a complete export with a
  // second value behind it.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"cut off", exported.substr(0, exported.size() / 2)},
      {"a stray word between conversations", exported.substr(0, middle) + " oops," + exported.substr(middle)},
      {"a bad escape", exported.substr(0, middle) + R"({"title": "\q"},)" + exported.substr(middle)},
      {"nested past any export", exported.substr(0, middle) + std::string(300, '[') + std::string(300, ']') + "," +
                                     exported.substr(middle)},
      {"text after the list", exported + " []"},
  };
  for (const auto& [name, text] : cases) {
    const ChatInput input = parseChatInput(text);
    EXPECT_TRUE(input.threads.empty()) << name;
    // Does not name the kind that is expected instead, since text that fails as JSON may still be
    // classified as a page because it mentions "mapping".
    EXPECT_NE(input.kind, ChatInputKind::ChatGptJson) << name;
  }
}

TEST(ChatInput, ReadsAClaudeExport) {
  const ChatInput input = parseChatInput(chatFixture("claude-export.json"));
  ASSERT_EQ(input.kind, ChatInputKind::ClaudeJson);
  ASSERT_EQ(input.threads.size(), 2u);  // the conversation without messages is left out
  const ChatThread& recipes = input.threads[0];
  EXPECT_EQ(recipes.title, "Recipe ideas");
  EXPECT_EQ(recipes.source, ChatSource::Claude);
  const std::vector<Said> expected = {{kUser, "What can I cook with leeks?"},
                                      {kAssistant, "Leek soup.\n\nLeek *tart*."}};
  EXPECT_EQ(said(recipes), expected);
  // This is 1 May 2024, 10:20:30 UTC.
  EXPECT_EQ(recipes.messages[0].ts, 1714558830.0);
  EXPECT_EQ(recipes.messages[1].ts, 1714558830.0);
  EXPECT_EQ(input.threads[1].title, "Claude chat");
}

TEST(ChatInput, ReadsIsoTimesAndRefusesOthers) {
  EXPECT_EQ(isoSeconds("1970-01-02T00:00:00Z"), 86400.0);
  // Three o'clock at an offset of +03:00 is midnight UTC, and the fraction is dropped: the result
  // is 0, not 0.5.
  EXPECT_EQ(isoSeconds("1970-01-01T03:00:00.5+03:00"), 0.0);
  // Refused are an empty text, a word, a month 13, a zone spelled as a word, and a date without a
  // time.
  for (const char* bad : {"", "yesterday", "2024-13-01T00:00:00Z", "2024-05-01T10:20:30 UTC", "2024-05-01"}) {
    EXPECT_EQ(isoSeconds(bad), std::nullopt) << bad;
  }
}

TEST(ChatInput, ReadsBothFormsOfASharedPage) {
  struct Case {
    std::string fixture;
    std::string title;
    std::vector<Said> messages;
  };
  // The same result is wanted from two page layouts: one thread, with its title and with the angle
  // brackets and ampersand as plain characters.
  const std::vector<Case> cases = {
      {"chatgpt-share.html", "Shared plan", {{kUser, "Is this <shared>?"}, {kAssistant, "Yes & it is."}}},
      {"chatgpt-share-stream.html", "Streamed chat", {{kUser, "Hi from the stream"}, {kAssistant, "Hello back"}}},
  };
  for (const Case& c : cases) {
    const ChatInput input = parseChatInput(chatFixture(c.fixture));
    EXPECT_EQ(input.kind, ChatInputKind::ChatGptHtml) << c.fixture;
    ASSERT_EQ(input.threads.size(), 1u) << c.fixture;
    EXPECT_EQ(input.threads[0].title, c.title);
    EXPECT_EQ(said(input.threads[0]), c.messages) << c.fixture;
  }
}

TEST(ChatInput, BrokenSharedPagesGiveNoThread) {
  // Raw strings keep the backslashes, so "\x41" reaches the reader as four characters, an escape
  // that JSON does not have, and not as the letter A. The page reader is called directly here, so
  // the classification plays no part.
  for (const std::string& html : {
           std::string("<html><script>var mapping = {not json}</script></html>"),
           std::string(R"(<html><script>streamController.enqueue("[1,\x41]");</script></html>)"),
           std::string(R"(<html><script>streamController.enqueue("{\"not\":\"a table\"}\n");</script></html>)"),
           // Entries that refer to each other in a ring resolve to nothing.
           std::string(R"(<html><script>streamController.enqueue("[1,0]\n");</script></html>)"),
       }) {
    EXPECT_EQ(sharePageThread(html), std::nullopt) << html;
  }
}

TEST(ChatMarkdown, EachMessageIsASectionUnderItsSpeaker) {
  // The first text has spaces around it and a line break at its end, to show that messages are
  // trimmed.
  ChatThread thread{"Plans", ChatSource::Claude,
                    {{kUser, "  Hi\n", std::nullopt}, {kAssistant, "- one\n- two", std::nullopt}}};
  EXPECT_EQ(chatToMarkdown(thread), "## You\n\nHi\n\n## Claude\n\n- one\n- two\n");
  // The assistant's heading comes from the source of the thread, so changing that one field
  // renames the speaker.
  thread.source = ChatSource::ChatGpt;
  EXPECT_EQ(chatToMarkdown(thread), "## You\n\nHi\n\n## ChatGPT\n\n- one\n- two\n");

  // Unlike the Markdown, the document opens with the title as a level 1 heading; the speakers
  // follow at level 2.
  const nlohmann::json document = chatDocument(thread);
  const auto& blocks = document["content"];
  // Indexing a const JSON array past its end is undefined, so the five blocks read below must
  // exist first.
  ASSERT_GE(blocks.size(), 5u);
  EXPECT_EQ(blocks[0]["type"], "heading");
  EXPECT_EQ(blocks[0]["attrs"]["level"], 1);
  EXPECT_EQ(blocks[0]["content"][0]["text"], "Plans");
  EXPECT_EQ(blocks[1]["attrs"]["level"], 2);
  EXPECT_EQ(blocks[1]["content"][0]["text"], "You");
  EXPECT_EQ(blocks[2]["type"], "paragraph");
  EXPECT_EQ(blocks[3]["content"][0]["text"], "ChatGPT");
  EXPECT_EQ(blocks[4]["type"], "bulletList");
  EXPECT_EQ(chatFolderName(ChatSource::ChatGpt), "ChatGPT chats");
}

}  // namespace
}  // namespace veltra
