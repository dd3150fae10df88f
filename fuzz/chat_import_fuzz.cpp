// Pasted chat input (exports of both services, shared pages, links, garbage)
// through classification and the readers, and each thread to its document.
#include <cstdint>
#include <string_view>

#include "document_checks.h"
#include "documents/utf8_text.h"
#include "import_export/chat_input.h"
#include "import_export/chat_markdown.h"

// The input may be any bytes, size zero included. A broken rule aborts inside fuzz::check, so
// returning 0 means that each check passed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace veltra;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ChatInput input = parseChatInput(text);
  // The three kinds that may carry threads; with any other kind the list has to be empty.
  const bool readsThreads = input.kind == ChatInputKind::ChatGptJson || input.kind == ChatInputKind::ClaudeJson ||
                            input.kind == ChatInputKind::ChatGptHtml;
  fuzz::check(readsThreads || input.threads.empty(), "a link or unknown input gave threads");
  fuzz::check(input.kind != ChatInputKind::ChatGptHtml || input.threads.size() <= 1, "a page gave several threads");
  // Comparing the two booleans tests both directions: a Url kind must carry a link, and any other
  // kind must leave url empty.
  fuzz::check((input.kind == ChatInputKind::Url) == !input.url.empty(), "a link kind without its link");
  for (const ChatThread& thread : input.threads) {
    fuzz::check(!thread.messages.empty(), "a thread without messages");
    for (const ChatMessage& message : thread.messages) {
      // Trimming a text that is already trimmed must give it back unchanged, so blanks left at
      // either end show up as a difference.
      fuzz::check(!message.text.empty() && trimText(message.text) == message.text, "a message text not trimmed",
                  message.text);
    }
    const std::string markdown = chatToMarkdown(thread);
    fuzz::check(markdown.starts_with("## ") && markdown.ends_with('\n'), "chat Markdown out of shape", markdown);
    fuzz::checkImportedDocument(chatDocument(thread));
  }
  return 0;
}
