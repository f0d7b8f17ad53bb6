// A real HTTP server on 127.0.0.1 for tests, started on a free port by the
// test and stopped with it. Handlers are plain cpp-httplib handlers; the
// server keeps the headers of every request it received.
#pragma once

#include <httplib.h>

#include <cstdlib>
#include <mutex>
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
