/*
 * Fetches a shared page with libcurl while keeping all requests inside the policy's list of
 * origins. A link is first raised to HTTPS where the policy allows that, then a loop makes one
 * request per hop and checks the address before each one. Redirects come back to the loop as plain
 * responses, so a new target passes the same check as the first link. The call blocks until a
 * page, an error or a cancel ends it; the cancel flag must outlive it.
 */
#include "import_export/chat_share_fetch.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "core/curl_handles.h"

namespace veltra {

namespace {

// Changes ASCII letters only, whatever the locale, so origins compare the same on every machine.
std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return text;
}

ChatFetchOutcome failed(std::string detail) { return {false, {}, ChatFetchError::Failed, std::move(detail)}; }

bool allowed(const std::string& url, const ShareFetchPolicy& policy) {
  const std::string origin = urlOrigin(url);
  return !origin.empty() &&
         std::find(policy.allowedOrigins.begin(), policy.allowedOrigins.end(), origin) != policy.allowedOrigins.end();
}

}  // namespace

ShareFetchPolicy chatGptSharePolicy() {
  return {{"https://chatgpt.com", "https://chat.openai.com"}, 16 * 1024 * 1024, std::chrono::seconds(30), 5};
}

std::string urlOrigin(const std::string& url) {
  const CurlUrl parsed(curl_url());
  // With no flags libcurl does not guess a scheme, so "chatgpt.com/share/x" fails here and has no
  // origin.
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return {};
  const auto scheme = curlUrlPart(parsed.get(), CURLUPART_SCHEME);
  const auto host = curlUrlPart(parsed.get(), CURLUPART_HOST);
  if (!scheme || !host) return {};
  const std::string lowerScheme = lowered(*scheme);
  if (lowerScheme != "http" && lowerScheme != "https") return {};
  // Credentials in a link are no part of a share page's address.
  if (curlUrlPart(parsed.get(), CURLUPART_USER)) return {};
  std::string origin = lowerScheme + "://" + lowered(*host);
  if (const auto port = curlUrlPart(parsed.get(), CURLUPART_PORT)) origin += ":" + *port;
  return origin;
}

std::string secureShareLink(const std::string& link, const ShareFetchPolicy& policy) {
  const std::string origin = urlOrigin(link);
  if (!origin.starts_with("http://") || allowed(link, policy)) return link;
  const CurlUrl parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, link.c_str(), 0) != CURLUE_OK ||
      curl_url_set(parsed.get(), CURLUPART_SCHEME, "https", 0) != CURLUE_OK) {
    return link;
  }
  const auto secure = curlUrlPart(parsed.get(), CURLUPART_URL);
  return secure && allowed(*secure, policy) ? *secure : link;
}

ChatFetchOutcome fetchSharePage(const std::string& link, const ShareFetchPolicy& policy,
                                const std::atomic<bool>& cancel) {
  std::string url = secureShareLink(link, policy);
  // The first request counts as hop 0, so a limit of 5 redirects allows up to six requests.
  for (int hop = 0; hop <= policy.maxRedirects; ++hop) {
    if (!allowed(url, policy)) return failed("not an allowed address: " + urlOrigin(url));
    const CurlEasy handle(curl_easy_init());
    if (!handle) return failed("no transfer handle");
    CurlBoundedBody transfer{{}, policy.maxBytes, false, &cancel};
    CURL* easy = handle.get();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // libcurl must not follow redirects itself, or it would connect to the target before the check
    // at the top of the loop.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for timeouts, which is needed when transfers run off the
    // main thread.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // No proxy: the request goes to the allowed origin and nowhere else.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(policy.timeout.count()));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(policy.timeout.count()));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(policy.maxBytes));
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Mozilla/5.0 (X11; Linux x86_64) Veltra");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, curlKeepBoundedBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    // libcurl calls the progress function only when this is 0; without it the cancel flag would
    // not be checked there.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, curlCheckBoundedBodyCancel);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);

    const CURLcode code = curl_easy_perform(easy);
    // Size is tested before the general code, so an oversized page reports its own reason and not
    // a transport error.
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) return failed("the page is too large");
    if (code != CURLE_OK) return failed(curl_easy_strerror(code));
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 300 && status < 400) {
      char* target = nullptr;
      curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &target);
      if (!target) return failed("a redirect without a target");
      // The target string belongs to the handle, which is freed at the end of this pass, so it is
      // copied into `url` first.
      url = target;
      continue;
    }
    if (status == 403) return {false, {}, ChatFetchError::Forbidden, "status 403"};
    if (status < 200 || status >= 300) return failed("status " + std::to_string(status));
    return {true, std::move(transfer.body), ChatFetchError::Failed, {}};
  }
  return failed("too many redirects");
}

}  // namespace veltra
