// The platform calls of the UDP socket layer and the random source: a Windows
// Sockets form and a POSIX form of the same operations. Nothing else of LAN
// play includes a platform header.
//
// Every failure is silent here: an open gives udp_none, a receive 0, a send
// false.
#include "lan/udp_socket.h"

#include <cstring>

#include "runtime/files/windows_api.h"

#if defined(_WIN32)

#include <winsock2.h>
#include <ws2tcpip.h>
#include <bcrypt.h>

// Windows Sockets must be started before the first socket is made. This is set only on success, so
// a failed start is tried again at the next open.
static bool sockets_started = false;

UdpSocket udp_open(uint16_t port, bool reuse)
{
    if (!sockets_started) {
        WSADATA data;
        if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return udp_none;
        sockets_started = true;
    }
    SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) return udp_none;
    BOOL on = TRUE;
    setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on);
    // Address reuse has to be set before bind, which is where it takes effect.
    if (reuse) setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
    sockaddr_in local;
    std::memset(&local, 0, sizeof local);
    local.sin_family = AF_INET;
    // Asked at each open, so a later change of the test faults does not move a socket that is
    // already bound.
    local.sin_addr.s_addr = htonl(udp_bind_ip());
    local.sin_port = htons(port);
    if (bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        closesocket(s);
        return udp_none;
    }
    u_long non_blocking = 1;
    ioctlsocket(s, FIONBIO, &non_blocking);
    return static_cast<UdpSocket>(s);
}

void udp_platform_close(UdpSocket socket)
{
    if (socket != udp_none) closesocket(static_cast<SOCKET>(socket));
}

// For a socket opened with port 0, this tells which port the system chose.
uint16_t udp_local_port(UdpSocket socket)
{
    if (socket == udp_none) return 0;
    sockaddr_in local;
    int length = sizeof local;
    if (getsockname(static_cast<SOCKET>(socket), reinterpret_cast<sockaddr*>(&local), &length) != 0) return 0;
    return ntohs(local.sin_port);
}

// A skipped datagram may leave bytes in the buffer, so its contents count only when the result is
// above 0. *source is written only then too, and may be null.
int udp_receive(UdpSocket socket, uint8_t* buffer, int size, LanAddress* source)
{
    if (socket == udp_none || size <= 0) return 0;
    // A flood of oversized datagrams or reset reports cannot hold the caller.
    for (int skips = 0; skips < 256; ++skips) {
        sockaddr_in from;
        int from_length = sizeof from;
        int n = recvfrom(static_cast<SOCKET>(socket), reinterpret_cast<char*>(buffer), size, 0,
                         reinterpret_cast<sockaddr*>(&from), &from_length);
        if (n > 0) {
            if (source) *source = lan_address(ntohl(from.sin_addr.s_addr), ntohs(from.sin_port));
            return n;
        }
        // An empty datagram has been taken off the queue, but gives the same 0 as nothing waiting.
        if (n == 0) return 0;
        int error = WSAGetLastError();
        // Windows reports a datagram too large for the buffer as WSAEMSGSIZE, and an unreachable
        // port met by an earlier send as WSAECONNRESET on a later read. Neither says that the
        // queue is empty, so reading goes on. Any other error ends it, among them WSAEWOULDBLOCK,
        // which means nothing is waiting.
        if (error == WSAECONNRESET || error == WSAEMSGSIZE) continue;
        return 0;
    }
    return 0;
}

bool udp_platform_send(UdpSocket socket, LanAddress to, const uint8_t* data, int length)
{
    if (socket == udp_none || length < 0) return false;
    sockaddr_in target;
    std::memset(&target, 0, sizeof target);
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(lan_address_ip(to));
    target.sin_port = htons(lan_address_port(to));
    int n = sendto(static_cast<SOCKET>(socket), reinterpret_cast<const char*>(data), length, 0,
                   reinterpret_cast<const sockaddr*>(&target), sizeof target);
    // A failed sendto gives -1, which cannot equal length, as negative lengths were turned away
    // above. An empty datagram that is sent gives 0 and counts as success.
    return n == length;
}

bool os_random_bytes(void* data, size_t size)
{
    // A null algorithm handle is allowed only together with the system-preferred flag. The result
    // is a status code, with 0 for success.
    return BCryptGenRandom(nullptr, static_cast<PUCHAR>(data), static_cast<ULONG>(size),
                           BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
}

#else  // POSIX

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/random.h>
#endif

// The handle is given out only once the socket is bound and non-blocking. Each failure after the
// socket is made closes it first, so no descriptor is left open.
UdpSocket udp_open(uint16_t port, bool reuse)
{
    int type = SOCK_DGRAM;
#if defined(SOCK_CLOEXEC)
    // Keeps the descriptor out of programs started with exec, which would otherwise go on holding
    // the port.
    type |= SOCK_CLOEXEC;
#endif
    int s = socket(AF_INET, type, IPPROTO_UDP);
    if (s < 0) return udp_none;
    int on = 1;
    setsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    if (reuse) setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in local;
    std::memset(&local, 0, sizeof local);
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(udp_bind_ip());
    local.sin_port = htons(port);
    if (bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        close(s);
        return udp_none;
    }
    // F_SETFL replaces the status flags as a whole, so the present ones are read first and
    // O_NONBLOCK is added to them.
    int flags = fcntl(s, F_GETFL, 0);
    if (flags < 0 || fcntl(s, F_SETFL, flags | O_NONBLOCK) != 0) {
        // A socket that could block would stall the frame loop.
        close(s);
        return udp_none;
    }
    return static_cast<UdpSocket>(s);
}

void udp_platform_close(UdpSocket socket)
{
    if (socket != udp_none) close(static_cast<int>(socket));
}

uint16_t udp_local_port(UdpSocket socket)
{
    if (socket == udp_none) return 0;
    sockaddr_in local;
    socklen_t length = sizeof local;
    if (getsockname(static_cast<int>(socket), reinterpret_cast<sockaddr*>(&local), &length) != 0) return 0;
    return ntohs(local.sin_port);
}

int udp_receive(UdpSocket socket, uint8_t* buffer, int size, LanAddress* source)
{
    if (socket == udp_none || size <= 0) return 0;
    // A flood of oversized datagrams or error reports cannot hold the caller.
    for (int skips = 0; skips < 256; ++skips) {
        sockaddr_in from;
        std::memset(&from, 0, sizeof from);
        iovec part;
        part.iov_base = buffer;
        part.iov_len = static_cast<size_t>(size);
        msghdr message;
        std::memset(&message, 0, sizeof message);
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        // recvmsg reports a cut in msg_flags; the byte count alone would not show it. With a size
        // of 100, a datagram of 150 bytes gives n = 100 with MSG_TRUNC set, and is skipped below.
        ssize_t n = recvmsg(static_cast<int>(socket), &message, 0);
        if (n < 0) {
            // Errors left by earlier sends (an unreachable port) are not ours
            // to stop on: the next waiting datagram is still read.
            if (errno == ECONNREFUSED || errno == ECONNRESET || errno == EINTR) continue;
            // An empty queue (EAGAIN) ends here, as does any error not listed above.
            return 0;
        }
        // The system cut a datagram that did not fit the buffer: skip it.
        if (message.msg_flags & MSG_TRUNC) continue;
        if (n == 0) return 0;
        if (source) *source = lan_address(ntohl(from.sin_addr.s_addr), ntohs(from.sin_port));
        return static_cast<int>(n);
    }
    return 0;
}

bool udp_platform_send(UdpSocket socket, LanAddress to, const uint8_t* data, int length)
{
    if (socket == udp_none || length < 0) return false;
    sockaddr_in target;
    std::memset(&target, 0, sizeof target);
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(lan_address_ip(to));
    target.sin_port = htons(lan_address_port(to));
    ssize_t n = sendto(static_cast<int>(socket), data, static_cast<size_t>(length), 0,
                       reinterpret_cast<const sockaddr*>(&target), sizeof target);
    return n == length;
}

// Both sources share `done`: bytes that getrandom gave are kept, and /dev/urandom fills only the
// rest. On false the buffer may be partly filled.
bool os_random_bytes(void* data, size_t size)
{
    uint8_t* out = static_cast<uint8_t*>(data);
    size_t done = 0;
#if defined(__linux__)
    // A call may give fewer bytes than asked, so the loop goes on from `done`. An interrupted call
    // uses up one of the 16 tries; any other error leaves the loop at once.
    for (int tries = 0; done < size && tries < 16; ++tries) {
        ssize_t n = getrandom(out + done, size - done, 0);
        if (n > 0) done += static_cast<size_t>(n);
        else if (n < 0 && errno != EINTR) break;
    }
    if (done == size) return true;
#endif
    int fd = open("/dev/urandom", O_RDONLY
#if defined(O_CLOEXEC)
                                      | O_CLOEXEC
#endif
    );
    if (fd < 0) return false;
    for (int tries = 0; done < size && tries < 16; ++tries) {
        ssize_t n = read(fd, out + done, size - done);
        if (n > 0) done += static_cast<size_t>(n);
        else if (n < 0 && errno != EINTR) break;
    }
    close(fd);
    return done == size;
}

#endif
