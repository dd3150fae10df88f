// A wss endpoint gets TLS that checks the peer: a certificate the client
// does not trust, or one made out to another address, ends the connection at
// the TLS handshake; a trusted one for this address lets it on to the
// WebSocket upgrade (which this server, speaking only TLS, then refuses).
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>

#include "cloud/realtime_client.h"
#include "cloud/realtime_fake_server.h"

namespace veltra {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

struct Identity {
  std::string certificate;
  std::string key;
};

std::string drain(BIO* bio) {
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(size));
}

// A self-signed certificate whose subject alternative name is `altName` ("IP:127.0.0.1").
Identity selfSigned(const std::string& altName) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("veltra test"), -1, -1, 0);
  X509_set_issuer_name(cert.get(), name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, cert.get(), cert.get(), nullptr, nullptr, 0);
  for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, altName}, std::pair{NID_basic_constraints, std::string("critical,CA:TRUE")}}) {
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    X509_add_ext(cert.get(), extension, -1);
    X509_EXTENSION_free(extension);
  }
  X509_sign(cert.get(), key.get(), EVP_sha256());
  std::unique_ptr<BIO, decltype(&BIO_free)> certBio(BIO_new(BIO_s_mem()), BIO_free);
  std::unique_ptr<BIO, decltype(&BIO_free)> keyBio(BIO_new(BIO_s_mem()), BIO_free);
  PEM_write_bio_X509(certBio.get(), cert.get());
  PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  return {drain(certBio.get()), drain(keyBio.get())};
}

// Accepts TLS connections on 127.0.0.1 with `identity`, completes the
// handshake and hangs up.
class TlsOnlyServer {
 public:
  explicit TlsOnlyServer(const Identity& identity)
      : tls_(asio::ssl::context::tls_server), acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    tls_.use_certificate_chain(asio::buffer(identity.certificate));
    tls_.use_private_key(asio::buffer(identity.key), asio::ssl::context::pem);
    accept();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~TlsOnlyServer() {
    asio::post(io_, [this] { io_.stop(); });
    thread_.join();
  }
  unsigned short port() const { return acceptor_.local_endpoint().port(); }

 private:
  void accept() {
    acceptor_.async_accept([this](boost::system::error_code error, tcp::socket socket) {
      if (error) return;
      auto stream = std::make_shared<asio::ssl::stream<tcp::socket>>(std::move(socket), tls_);
      stream->async_handshake(asio::ssl::stream_base::server, [stream](boost::system::error_code) {
        boost::system::error_code ignored;
        stream->lowest_layer().close(ignored);
      });
      accept();
    });
  }

  asio::io_context io_;
  asio::ssl::context tls_;
  tcp::acceptor acceptor_;
  std::thread thread_;
};

// The detail of the first failure a client reports against `server`.
std::string firstFailure(const TlsOnlyServer& server, const std::string& trusted) {
  RealtimeOptions options;
  options.backendUrl = "https://127.0.0.1:" + std::to_string(server.port());
  options.extraCertificateAuthorities = trusted;
  options.connectTimeout = 5s;
  options.reconnectInitial = 10s;
  std::mutex mutex;
  std::condition_variable changed;
  std::string failure;
  const auto client = RealtimeClient::start(
      options,
      [&](RealtimeStatus status, const std::string& detail) {
        if (status != RealtimeStatus::ChannelError) return;
        std::lock_guard lock(mutex);
        if (failure.empty()) failure = detail;
        changed.notify_all();
      },
      {});
  testing::waitUntil(mutex, changed, [&] { return !failure.empty(); });
  std::lock_guard lock(mutex);
  return failure;
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

TEST(RealtimeTls, VerifiesThePeerCertificateAndItsAddress) {
  const Identity right = selfSigned("IP:127.0.0.1");
  const Identity wrongAddress = selfSigned("IP:127.0.0.2");
  const TlsOnlyServer rightServer(right);
  const TlsOnlyServer wrongServer(wrongAddress);

  const std::string untrusted = firstFailure(rightServer, "");
  EXPECT_TRUE(startsWith(untrusted, "tls handshake: ")) << untrusted;
  const std::string mismatched = firstFailure(wrongServer, wrongAddress.certificate);
  EXPECT_TRUE(startsWith(mismatched, "tls handshake: ")) << mismatched;
  const std::string trusted = firstFailure(rightServer, right.certificate);
  EXPECT_TRUE(startsWith(trusted, "websocket handshake: ")) << trusted;
}

}  // namespace
}  // namespace veltra
