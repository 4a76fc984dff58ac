#pragma once
// A small HTTP server on 127.0.0.1 for tests: it answers by path, one connection at a time;
// a silent server accepts and reads but never answers. It serves at most 64 connections and
// stops when destroyed.
//
// Paths: /ok ("hello"), /empty, /missing (404), /error (500), /unchanged (304), /redirect
// (302 to /ok), /headers (echoes the request head), /chain/N (N redirects, then "end"), /loop
// (redirects to itself), any path a test adds with serve(), and streamed bodies of any length
// added with serveStream().

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform::testing {

/// A listening socket on 127.0.0.1 with a kernel-chosen port.
inline int listenOnLoopback(int* port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(fd);
        return -1;
    }
    *port = ntohs(addr.sin_port);
    return fd;
}

/// A small HTTP server on loopback that answers by path, one connection at a time; a silent
/// server accepts and reads but never answers. It serves at most 64 connections and stops
/// when destroyed.
class LoopbackServer {
  public:
    explicit LoopbackServer(bool silent = false) : silent_(silent) {
        listenFd_ = listenOnLoopback(&port_);
        if (listenFd_ >= 0) thread_ = std::thread([this] { run(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listenFd_ >= 0) close(listenFd_);
    }
    bool ok() const { return listenFd_ >= 0; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    /// Answers `path` with `body` and the status line `status` from now on (before the fixed
    /// paths).
    void serve(const std::string& path, std::string body, std::string status = "200 OK") {
        std::lock_guard lock(mutex_);
        routes_[path] = {std::move(status), std::move(body)};
    }
    /// Answers `path` with 200 and a body of `length` bytes: `prefix`, then `chunk` over and
    /// over, sent only as fast as the client takes it, so that a client that stops reading
    /// stops it. `headers` (lines ending in CRLF) follow Content-Length.
    void serveStream(const std::string& path, std::string prefix, std::string chunk,
                     std::uint64_t length, std::string headers = "") {
        std::lock_guard lock(mutex_);
        streams_[path] = {std::move(prefix), std::move(chunk), length, std::move(headers)};
    }
    /// Body bytes of streamed answers that the socket took, in all (loopback buffers hold a
    /// few megabytes of them that the client may never read).
    std::uint64_t bytesStreamed() const { return streamed_; }

  private:
    void run() {
        std::vector<int> held;  // connections a silent server keeps open
        for (int served = 0; !stop_ && served < 64;) {
            pollfd p{listenFd_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            ++served;
            std::string head = readHead(fd);
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(head);
            }
            if (silent_) {
                held.push_back(fd);
                continue;
            }
            if (!sendStream(fd, head)) {
                std::string answer = answerWithRoutes(head);
                send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
            }
            close(fd);
        }
        for (int fd : held)
            close(fd);
    }

    std::string readHead(int fd) {
        std::string head;
        char buffer[1024];
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (head.find("\r\n\r\n") == std::string::npos && !stop_ &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            head.append(buffer, static_cast<size_t>(n));
        }
        return head;
    }

    struct Stream {
        std::string prefix, chunk;
        std::uint64_t length = 0;
        std::string headers;
    };

    /// Sends the streamed answer of the request's path, if it has one, until the body is
    /// complete, the client goes or the server stops.
    bool sendStream(int fd, const std::string& head) {
        Stream stream;
        {
            std::lock_guard lock(mutex_);
            auto found = streams_.find(pathOf(head));
            if (found == streams_.end()) return false;
            stream = found->second;
        }
        const std::string top =
            "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(stream.length) +
            "\r\nConnection: close\r\n" + stream.headers + "\r\n";
        if (!sendAll(fd, top)) return true;
        std::uint64_t sent = 0;
        std::string block = stream.prefix;
        while (sent < stream.length) {
            while (block.size() < 64 * 1024 && !stream.chunk.empty())
                block += stream.chunk;
            if (block.empty()) break;
            const std::size_t n = static_cast<std::size_t>(
                std::min<std::uint64_t>(block.size(), stream.length - sent));
            const ssize_t put = sendSome(fd, block.data(), n);
            if (put <= 0) break;
            sent += static_cast<std::uint64_t>(put);
            streamed_ += static_cast<std::uint64_t>(put);
            block.erase(0, static_cast<std::size_t>(put));
        }
        return true;
    }

    /// Sends what the socket takes within 2 seconds; 0 or less when the client is gone or the
    /// server stops.
    ssize_t sendSome(int fd, const char* data, std::size_t n) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!stop_ && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            if (p.revents & (POLLERR | POLLHUP)) return -1;
            return send(fd, data, n, MSG_NOSIGNAL | MSG_DONTWAIT);
        }
        return -1;
    }

    bool sendAll(int fd, const std::string& text) {
        for (std::size_t at = 0; at < text.size();) {
            const ssize_t put = sendSome(fd, text.data() + at, text.size() - at);
            if (put <= 0) return false;
            at += static_cast<std::size_t>(put);
        }
        return true;
    }

    static std::string response(const std::string& status, const std::string& body,
                                const std::string& extra = "") {
        return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n" + extra + "\r\n" + body;
    }

    static std::string pathOf(const std::string& head) {
        std::size_t start = head.find(' ') + 1, end = head.find(' ', start);
        return start == 0 ? "" : head.substr(start, end - start);
    }

    std::string answerWithRoutes(const std::string& head) {
        {
            std::lock_guard lock(mutex_);
            auto route = routes_.find(pathOf(head));
            if (route != routes_.end()) return response(route->second.first, route->second.second);
        }
        return answerFor(head);
    }

    static std::string answerFor(const std::string& head) {
        std::string path = pathOf(head);
        if (path == "/ok") return response("200 OK", "hello");
        if (path == "/empty") return response("200 OK", "");
        if (path == "/missing") return response("404 Not Found", "no such page");
        if (path == "/error") return response("500 Internal Server Error", "broken");
        if (path == "/unchanged") return response("304 Not Modified", "");
        if (path == "/redirect") return response("302 Found", "moved", "Location: /ok\r\n");
        if (path == "/headers") return response("200 OK", head);
        if (path == "/loop") return response("302 Found", "", "Location: /loop\r\n");
        if (path.starts_with("/chain/")) {  // /chain/N redirects N times before answering
            int n = std::stoi(path.substr(7));
            if (n == 0) return response("200 OK", "end");
            return response("301 Moved Permanently", "",
                            "Location: /chain/" + std::to_string(n - 1) + "\r\n");
        }
        return response("404 Not Found", "");
    }

    bool silent_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::map<std::string, std::pair<std::string, std::string>> routes_;  // path: status, body
    std::map<std::string, Stream> streams_;
    std::atomic<std::uint64_t> streamed_{0};
};

/// A gzip stream that never ends, made of zeros: `prefix` (the gzip header and the start of
/// one fixed-code deflate block, a zero byte) followed by `chunk` over and over (each 13 bytes
/// are eight copies of the longest match, 2,064 zeros). Two megabytes of it inflate to more
/// than 300 MB.
struct GzipOfZeros {
    std::string prefix, chunk;
};
inline GzipOfZeros gzipOfZeros() {
    std::string bytes;
    unsigned bit = 0;
    auto put = [&](unsigned value, unsigned count, bool msbFirst) {
        for (unsigned i = 0; i < count; ++i, ++bit) {
            const unsigned b = msbFirst ? (value >> (count - 1 - i)) & 1 : (value >> i) & 1;
            if (bit % 8 == 0) bytes.push_back('\0');
            if (b) bytes.back() = static_cast<char>(bytes.back() | (1 << (bit % 8)));
        }
    };
    put(1, 1, false);    // the last block
    put(1, 2, false);    // fixed codes
    put(0x30, 8, true);  // the literal 0
    for (int i = 0; i < 24; ++i) {
        put(0xC5, 8, true);  // length 258
        put(0, 5, true);     // distance 1
    }
    // From the third byte on, the bits repeat every 13 bytes.
    const std::string header("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    return {header + bytes.substr(0, 2), bytes.substr(2, 13)};
}

/// A port on 127.0.0.1 on which nothing listens (bound, then closed).
inline int refusedLoopbackPort() {
    int port = 0;
    int fd = listenOnLoopback(&port);
    if (fd >= 0) close(fd);
    return port;
}

}  // namespace platform::testing
