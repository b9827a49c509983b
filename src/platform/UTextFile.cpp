#include "platform/UTextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/UErrors.h"
#include "platform/UStrUtils.h"

namespace verrandel {
namespace {

// Code points of bytes 0x80..0x9F in Windows-1252; the five unassigned bytes map to the C1
// control of the same value, as the Windows conversion functions do.
constexpr std::array<char32_t, 32> k1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool HasPrefix(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        size_t extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= bytes.size()) {
            return false;
        }
        for (size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(bytes[i + k]);
            if ((cc & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

TTextEncoding DetectTextEncoding(std::string_view bytes) {
    if (HasPrefix(bytes, "\xEF\xBB\xBF")) {
        return TTextEncoding::teUtf8Bom;
    }
    if (HasPrefix(bytes, "\xFF\xFE")) {
        return TTextEncoding::teUtf16LE;
    }
    if (HasPrefix(bytes, "\xFE\xFF")) {
        return TTextEncoding::teUtf16BE;
    }
    return IsValidUtf8(bytes) ? TTextEncoding::teUtf8 : TTextEncoding::teWindows1252;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else if (c < 0xA0) {
            AppendUtf8(out, k1252High[c - 0x80]);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (char32_t(a) << 8 | b) : (char32_t(b) << 8 | a);
    };
    size_t i = 0;
    while (i + 1 < bytes.size()) {
        const char32_t u = unit(i);
        i += 2;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < bytes.size()) {
                const char32_t low = unit(i);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    i += 2;
                    AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                    continue;
                }
            }
            AppendUtf8(out, 0xFFFD);
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, u);
        }
    }
    if (i < bytes.size()) {
        AppendUtf8(out, 0xFFFD);
    }
    return out;
}

std::string DecodeText(std::string_view bytes) {
    switch (DetectTextEncoding(bytes)) {
        case TTextEncoding::teUtf8Bom:
            return std::string(bytes.substr(3));
        case TTextEncoding::teUtf16LE:
            return Utf16ToUtf8(bytes.substr(2), false);
        case TTextEncoding::teUtf16BE:
            return Utf16ToUtf8(bytes.substr(2), true);
        case TTextEncoding::teWindows1252:
            return Windows1252ToUtf8(bytes);
        case TTextEncoding::teUtf8:
            break;
    }
    return std::string(bytes);
}

std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw EFileError("Cannot open file \"" + path.string() + "\". " + SystemErrorText(errno));
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        throw EFileError("Cannot open file \"" + path.string() + "\". read error");
    }
    return std::move(buffer).str();
}

std::string ReadTextFile(const std::filesystem::path& path) {
    return DecodeText(ReadFileBytes(path));
}

std::vector<std::string> ReadTextFileLines(const std::filesystem::path& path) {
    return SplitLines(ReadTextFile(path));
}

std::string SystemErrorText(int err) {
    return std::strerror(err);
}

int OpenOwnerOnlyFile(const std::filesystem::path& path, int extraFlags) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | extraFlags, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        throw EFileError("Cannot create file \"" + path.string() + "\". " + SystemErrorText(errno));
    }
    return fd;
}

void CreateOwnerOnlyFile(const std::filesystem::path& path) {
    ::close(OpenOwnerOnlyFile(path, 0));
}

void WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, mode_t newFileMode) {
    std::filesystem::path target = path;
    std::error_code ec;
    if (std::filesystem::is_symlink(target, ec)) {
        target = std::filesystem::weakly_canonical(target, ec);
    }
    auto fail = [&](int err) {
        throw EFileError("Unable to write to " + path.string() + ". " + SystemErrorText(err));
    };
    mode_t mode = newFileMode;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    }
    std::string tempName = target.string() + ".tmpXXXXXX";
    const int fd = ::mkstemp(tempName.data());
    if (fd < 0) {
        fail(errno);
    }
    auto abandon = [&](int err) {
        ::close(fd);
        ::unlink(tempName.c_str());
        fail(err);
    };
    if (::fchmod(fd, mode) != 0) {
        abandon(errno);
    }
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            abandon(errno);
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        abandon(errno);
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tempName.c_str());
        fail(err);
    }
    if (::rename(tempName.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(tempName.c_str());
        fail(err);
    }
}

}  // namespace verrandel
