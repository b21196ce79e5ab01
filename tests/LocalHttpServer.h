/*
 * Serves canned HTTP answers to code under test from one worker thread. The constructor opens the
 * listening socket, learns its port and starts the worker, which accepts a client, reads its
 * request head, records the target, answers and closes before it takes the next. Tests change the
 * responder and read the targets from their own thread under the mutex; the flags and the
 * connection count are atomics. Waits on sockets are short polls or have a time limit, so the
 * worker notices the stop flag and the destructor can join it.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zeltvesk::test
{
// A one-connection-at-a-time HTTP server on 127.0.0.1 with a free port. Each request's target
// is recorded; the answer comes from a settable function, or never (silent mode).
class LocalHttpServer
{
public:
    using Responder = std::function<std::string(const std::string& target)>;

    LocalHttpServer()
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free one; getsockname() below reads back which, and
        // address() builds on it.
        address.sin_port = 0;
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(listener, 8);
        socklen_t length = sizeof(address);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        // Started last, as the worker uses the listener at once. Clients can connect even before
        // it runs, since the kernel queues them from listen() on.
        worker = std::thread([this] { serve(); });
    }

    ~LocalHttpServer()
    {
        stopping = true;
        // Joined before the listener is closed, so the worker never polls a closed or reused
        // descriptor.
        worker.join();
        ::close(listener);
    }

    std::string address(const std::string& path = "/downloads/zelt-vesk.json") const
    {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    // Affects requests whose head has not been fully handled yet; an answer already being made
    // keeps the old responder.
    void respond(Responder responder)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        respondWith = std::move(responder);
    }

    void respondJson(const std::string& body, int status = 200)
    {
        respond([body, status](const std::string&) { return reply(status, body); });
    }

    // Lasts for the life of the server; targets are still recorded.
    void beSilent() { silent = true; }

    // Each line in extraHeaders must bring its own \r\n, as it is pasted between two headers. The
    // length counts bytes: a body of "{}" gives Content-Length: 2.
    static std::string reply(int status, const std::string& body, const std::string& extraHeaders = {})
    {
        return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\n" + extraHeaders
            + "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    std::vector<std::string> targets() const
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return received;
    }

    // Counts accepted connections, including those that close before sending a full request, so it
    // can exceed the number of targets.
    int connections() const { return accepted; }

private:
    void serve()
    {
        while (! stopping)
        {
            pollfd waiting { listener, POLLIN, 0 };
            // The 20 ms limit bounds how long a stop request goes unnoticed.
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            const int client = ::accept(listener, nullptr, nullptr);
            if (client < 0)
                continue;
            ++accepted;
            handle(client);
            ::close(client);
        }
    }

    void handle(int client)
    {
        std::string request;
        char buffer[4096];
        // The head may arrive in pieces, so it is gathered up to the blank line. A request body is
        // not waited for.
        while (! stopping && request.find("\r\n\r\n") == std::string::npos)
        {
            pollfd readable { client, POLLIN, 0 };
            if (::poll(&readable, 1, 20) <= 0)
                continue;
            const auto got = ::recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0)
                return;
            request.append(buffer, (size_t) got);
        }

        const auto lineEnd = request.find("\r\n");
        const auto firstSpace = request.find(' ');
        const auto secondSpace = request.find(' ', firstSpace + 1);
        // Both spaces must lie in the request line. For "GET /a HTTP/1.1" they are at 3 and 6, so
        // the target is the 2 characters from 4, "/a".
        if (lineEnd == std::string::npos || secondSpace == std::string::npos || secondSpace > lineEnd)
            return;
        const auto target = request.substr(firstSpace + 1, secondSpace - firstSpace - 1);

        Responder responder;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            received.push_back(target);
            // Copied so that it runs without the lock: a responder may then call respond() or
            // targets() without a deadlock.
            responder = respondWith;
        }

        if (silent)
        {
            // Holds the connection open without a byte until the client gives up or we stop.
            while (! stopping)
            {
                pollfd readable { client, POLLIN, 0 };
                if (::poll(&readable, 1, 20) > 0 && ::recv(client, buffer, sizeof(buffer), 0) <= 0)
                    return;
            }
            return;
        }

        const auto answer = responder ? responder(target) : reply(404, "");
        // A client that stops reading would block send() once the socket buffers fill; after a
        // second the call fails and the connection is dropped.
        timeval sendTimeout { 1, 0 };
        ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof(sendTimeout));
        size_t sent = 0;
        while (sent < answer.size() && ! stopping)
        {
            // MSG_NOSIGNAL turns a closed connection into an error return; SIGPIPE would end the
            // whole test process. send() may take only part of the data, hence the loop.
            const auto put = ::send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
            if (put <= 0)
                return;
            sent += (size_t) put;
        }
    }

    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping { false };
    std::atomic<bool> silent { false };
    std::atomic<int> accepted { 0 };
    mutable std::mutex mutex;
    Responder respondWith;
    std::vector<std::string> received;
    std::thread worker;
};
}
