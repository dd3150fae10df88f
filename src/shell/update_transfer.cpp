/*
 * Fetches update addresses with libcurl, either into a string or into a file. Both public
 * functions fill a Sink with their own way of storing bytes and hand it to transfer, which checks
 * the address, runs the request and blocks until it ends. During the run libcurl calls receive for
 * data and checkCancel for progress, and these share the Sink. Flags they leave there let transfer
 * name the cause when libcurl itself would report only a failed write.
 */
#include "shell/update_transfer.h"

#include <fstream>
#include <memory>
#include <utility>

#include "core/curl_handles.h"

namespace veltra {

namespace {

// Where the received bytes go, and what stopped a transfer early.
struct Sink {
  std::function<bool(const char* data, std::size_t size)> write;  // false stops the transfer
  std::uint64_t maxBytes = 0;
  std::uint64_t received = 0;
  bool tooLarge = false;
  bool writeFailed = false;
  // Must be set before transfer runs, because checkCancel reads it without a null test.
  const std::atomic<bool>* cancel = nullptr;
  CURL* easy = nullptr;
  const DownloadEvents* events = nullptr;
  bool started = false;
};

void announceStart(Sink& sink) {
  // The exchange marks the start even when nobody listens, so later calls return at once and
  // `started` fires at most once.
  if (std::exchange(sink.started, true) || !sink.events || !sink.events->started) return;
  // libcurl gives -1 when the server announced no length, which is passed on as nullopt.
  curl_off_t length = -1;
  curl_easy_getinfo(sink.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
  sink.events->started(length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length)) : std::nullopt);
}

std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
  auto& sink = *static_cast<Sink*>(user);
  const std::size_t bytes = size * count;
  long status = 0;
  curl_easy_getinfo(sink.easy, CURLINFO_RESPONSE_CODE, &status);
  // Claiming the bytes as handled lets the request finish, so transfer can report the status, such
  // as "status 404". Bodies of redirects are dropped here too and do not trigger `started`.
  if (status < 200 || status >= 300) return bytes;  // an error page: dropped, the status decides
  announceStart(sink);
  // Counts what really arrives, so the limit holds even when the server announces no length. With
  // a limit of 100 and 90 received, a chunk of 11 stops the transfer and none of it is written.
  if (sink.received + bytes > sink.maxBytes) {
    sink.tooLarge = true;
    // Returning fewer bytes than were offered makes libcurl abort.
    return 0;
  }
  if (!sink.write(data, bytes)) {
    sink.writeFailed = true;
    return 0;
  }
  sink.received += bytes;
  if (sink.events && sink.events->progress) sink.events->progress(bytes);
  return bytes;
}

int checkCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A non-zero result ends the transfer with CURLE_ABORTED_BY_CALLBACK, which transfer reports as
  // "cancelled".
  return static_cast<Sink*>(user)->cancel->load() ? 1 : 0;
}

std::optional<std::string> transfer(const std::string& url, const TransferLimits& limits, Sink& sink) {
  if (!isAllowedUpdateUrl(url)) return "not an allowed update address: " + url;
  const CurlEasy handle(curl_easy_init());
  if (!handle) return "no transfer handle";
  CURL* easy = handle.get();
  sink.easy = easy;
  sink.maxBytes = limits.maxBytes;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect may move a download to a mirror, never off https.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  // Keeps libcurl from using signals for timeouts, which do not suit a program with several
  // threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // A proxy from the environment is used for the internet, never for loopback.
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.timeout.count()));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.timeout.count()));
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Veltra updater");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, receive);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
  // libcurl leaves out the progress callback unless this is 0, and cancelling depends on that
  // callback.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, checkCancel);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &sink);

  const CURLcode code = curl_easy_perform(easy);
  // The flags are tested before the general code, because stopping in receive would otherwise
  // surface as a plain write error.
  if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED) return std::string("the download is larger than allowed");
  if (sink.writeFailed) return std::string("the download could not be written");
  if (code == CURLE_ABORTED_BY_CALLBACK) return std::string("cancelled");
  if (code == CURLE_PARTIAL_FILE) return std::string("the download was cut short");
  if (code != CURLE_OK) return std::string(curl_easy_strerror(code));
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status >= 300) return "status " + std::to_string(status);
  announceStart(sink);  // an empty body still starts
  return std::nullopt;
}

}  // namespace

bool isAllowedUpdateUrl(const std::string& url) {
  const CurlUrl parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
  const auto scheme = curlUrlPart(parsed.get(), CURLUPART_SCHEME);
  const auto host = curlUrlPart(parsed.get(), CURLUPART_HOST);
  // Addresses carrying a user name are refused, so text before an "@" cannot pass for the host.
  if (!scheme || !host || curlUrlPart(parsed.get(), CURLUPART_USER)) return false;
  if (*scheme == "https") return true;
  // The host must match exactly, and libcurl returns an IPv6 host with its brackets, hence
  // "[::1]".
  return *scheme == "http" && (*host == "127.0.0.1" || *host == "[::1]" || *host == "localhost");
}

std::variant<std::string, TransferFailure> fetchUpdateText(const std::string& url, const TransferLimits& limits,
                                                          const std::atomic<bool>& cancel) {
  std::string body;
  Sink sink;
  sink.write = [&body](const char* data, std::size_t size) {
    body.append(data, size);
    return true;
  };
  sink.cancel = &cancel;
  if (auto error = transfer(url, limits, sink)) return TransferFailure{std::move(*error)};
  return body;
}

std::optional<std::string> downloadUpdateFile(const std::string& url, const std::filesystem::path& target,
                                              const TransferLimits& limits, const DownloadEvents& events,
                                              const std::atomic<bool>& cancel) {
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) return "cannot write " + target.string();
  Sink sink;
  sink.write = [&out](const char* data, std::size_t size) {
    out.write(data, static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
  };
  sink.cancel = &cancel;
  sink.events = &events;
  if (auto error = transfer(url, limits, sink)) return error;
  // Buffered bytes may be written only now, so a full disk can first show here. Closing before the
  // test turns that into a failure.
  out.close();
  if (!out) return "cannot write " + target.string();
  return std::nullopt;
}

}  // namespace veltra
