/*
 * Performs one blocking transfer with a handle of its own, so calls share no connection. The write
 * and progress callbacks both work on `transfer`, which holds the body, its size limit and the
 * cancel flag. After the transfer, its outcome becomes either a response, whatever its HTTP
 * status, or a failure with a short message.
 */
#include "cloud/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "core/curl_handles.h"

namespace veltra {

namespace {

std::string transportMessage(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return "the request timed out";
    case CURLE_COULDNT_RESOLVE_HOST:
      return "the server's name could not be resolved";
    case CURLE_COULDNT_CONNECT:
      return "the server could not be reached";
    case CURLE_ABORTED_BY_CALLBACK:
      return "the request was cancelled";
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return "the server address is not a valid http(s) URL";
    default:
      return std::string("network error: ") + curl_easy_strerror(code);
  }
}

}  // namespace

OutboundResult performHttp(const OutboundRequest& request, const std::atomic<bool>* cancel) {
  const CurlEasy handle(curl_easy_init());
  if (!handle) return OutboundFailure{"no transfer handle"};
  CURL* easy = handle.get();
  CurlBoundedBody transfer{{}, request.maxResponseBytes, false, cancel};

  CurlList headers;
  for (const auto& [name, value] : request.headers) {
    const std::string line = name + ": " + value;
    // libcurl returns the list's head, or null with the old list untouched. Ownership is therefore
    // released only after success: releasing earlier could leak the list, and resetting without
    // releasing would free nodes still in use.
    curl_slist* appended = curl_slist_append(headers.get(), line.c_str());
    if (!appended) return OutboundFailure{"out of memory"};
    headers.release();
    headers.reset(appended);
  }
  // libcurl adds "Expect: 100-continue" to large bodies; the wait costs a round trip.
  curl_slist* appended = curl_slist_append(headers.get(), "Expect:");
  if (!appended) return OutboundFailure{"out of memory"};
  headers.release();
  headers.reset(appended);

  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps libcurl from using signals for timeouts, which does not work in a multithreaded program.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min<long long>(request.timeout.count(), 10000)));
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  // `transfer` carries the same limit, because the length of an answer may not be announced.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxResponseBytes));
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Veltra");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, curlKeepBoundedBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  // The cancel callback is called only when progress reporting is on, and it is off by default.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, curlCheckBoundedBodyCancel);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
  if (request.method == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // Only a DELETE without a body skips this; an empty POST still declares length 0. libcurl does
    // not copy the body, so `request` must stay alive until the transfer ends.
    if (!request.body.empty() || request.method != "DELETE") {
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
  }

  const CURLcode code = curl_easy_perform(easy);
  // Checked first, since a transfer cut for size could otherwise read as a plain network error.
  if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) return OutboundFailure{"the answer is too large"};
  if (code != CURLE_OK) return OutboundFailure{transportMessage(code)};
  OutboundResponse response;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
  char* contentType = nullptr;
  curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &contentType);
  if (contentType) response.contentType = contentType;
  response.body = std::move(transfer.body);
  return response;
}

}  // namespace veltra
