// The remote-control frames and payload texts, on their own: the program,
// its socket module (libmelvora_remote.so) and the requests' fuzz target
// all read them.
#include "shell/startup/RemoteControl.h"

uint32_t ReadRemoteWord(std::string_view b, std::size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

int ParseRemoteMessage(std::string_view buffer, uint32_t& id, std::string& payload)
{
    if (buffer.size() < 8)
        return 0;
    const uint32_t length = ReadRemoteWord(buffer, 4);
    if (length > MaxRemotePayload)
        return -1;
    if (buffer.size() < 8 + std::size_t(length))
        return 0;
    id = ReadRemoteWord(buffer, 0);
    payload = std::string(buffer.substr(8, length));
    return int(8 + length);
}

std::string PayloadText(const std::string& payload)
{
    const size_t zero = payload.find('\0');
    return zero == std::string::npos ? payload : payload.substr(0, zero);
}
