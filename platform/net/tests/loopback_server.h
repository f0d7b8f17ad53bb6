// Real servers on 127.0.0.1 for tests, each on a free port and stopped with
// the test: an HTTP server whose handlers are plain cpp-httplib handlers and
// which keeps the headers of every request it received, and a raw one that
// answers one connection with scripted bytes and pauses.
#pragma once

#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class CLoopbackServer
{
public:
    CLoopbackServer()
    {
        // Tests talk to loopback only, never through a configured proxy.
        setenv("no_proxy", "*", 1);
        setenv("NO_PROXY", "*", 1);
        // Recorded before the handler runs, so a request is listed by the
        // time its client has the answer.
        m_server.set_pre_routing_handler(
            [this](const httplib::Request& req, httplib::Response&)
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_requests.push_back(req);
                return httplib::Server::HandlerResponse::Unhandled;
            });
        m_server.set_keep_alive_timeout(1);
        m_nPort = m_server.bind_to_any_port("127.0.0.1");
    }
    ~CLoopbackServer() { Stop(); }

    httplib::Server& Server() { return m_server; }

    void Start()
    {
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop()
    {
        if (m_thread.joinable())
        {
            m_server.stop();
            m_thread.join();
        }
    }

    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_nPort) + path;
    }
    int Port() const { return m_nPort; }

    // Requests received, in order.
    std::vector<httplib::Request> Requests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_nPort = 0;
    std::mutex m_mutex;
    std::vector<httplib::Request> m_requests;
};

// A server of one connection on 127.0.0.1 that answers with raw bytes: a
// head, then the body in pieces with pauses between them, then (unless it
// keeps the connection) a close. It notes when the client closed the
// connection, so a test can check that a failed transfer lets go of it.
class CRawLoopbackServer
{
public:
    struct Piece
    {
        std::string bytes;
        int pauseMs;
    };

    CRawLoopbackServer(std::string head, std::vector<Piece> pieces, bool bCloseAtEnd)
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, (sockaddr*)&addr, sizeof addr);
        listen(m_fd, 4);
        socklen_t len = sizeof addr;
        getsockname(m_fd, (sockaddr*)&addr, &len);
        m_nPort = ntohs(addr.sin_port);
        m_thread =
            std::thread([this, head, pieces, bCloseAtEnd] { Serve(head, pieces, bCloseAtEnd); });
    }
    ~CRawLoopbackServer()
    {
        m_bQuit = true;
        m_thread.join();
        close(m_fd);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_nPort) + "/feed"; }
    // When the client closed the connection; empty while it has not.
    std::optional<std::chrono::steady_clock::time_point> ClosedAt()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_closedAt;
    }

private:
    // Waits up to ms for the client to close; true when it did.
    bool WatchFor(int conn, int ms)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!m_bQuit && std::chrono::steady_clock::now() < until)
        {
            pollfd p{conn, POLLIN, 0};
            if (poll(&p, 1, 20) > 0)
            {
                char buf[512];
                if (recv(conn, buf, sizeof buf, 0) <= 0)
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_closedAt = std::chrono::steady_clock::now();
                    return true;
                }
            }
        }
        return false;
    }
    void Serve(const std::string& head, const std::vector<Piece>& pieces, bool bCloseAtEnd)
    {
        pollfd p{m_fd, POLLIN, 0};
        while (!m_bQuit && poll(&p, 1, 20) <= 0)
        {
        }
        if (m_bQuit) return;
        int conn = accept(m_fd, nullptr, nullptr);
        std::string request;
        char buf[1024];
        while (request.find("\r\n\r\n") == std::string::npos)
        {
            ssize_t n = recv(conn, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, (size_t)n);
        }
        send(conn, head.data(), head.size(), MSG_NOSIGNAL);
        bool bClosed = false;
        for (const Piece& piece : pieces)
        {
            if (send(conn, piece.bytes.data(), piece.bytes.size(), MSG_NOSIGNAL) < 0 ||
                WatchFor(conn, piece.pauseMs))
            {
                bClosed = true;
                break;
            }
        }
        if (!bClosed && !bCloseAtEnd) WatchFor(conn, 30000);
        close(conn);
    }

    int m_fd = -1;
    int m_nPort = 0;
    std::atomic<bool> m_bQuit{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::optional<std::chrono::steady_clock::time_point> m_closedAt;
};
