/*
 * Wraps OpenSSL's digests, base64 and random generator in standard C++ types, and builds UUIDs and
 * tokens on top. Failed digest and generator calls become exceptions, while undecodable base64
 * yields nullopt. formatUuid() gives both kinds of UUID their form: randomUuid() draws 16 new
 * bytes each time, whereas UuidSource draws only its two seeds and derives the rest from a
 * counter.
 */
#include "platform/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace mevo {

Sha256Digest sha256(std::string_view bytes) {
    Sha256Digest digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != digest.size()) {
        throw std::runtime_error("SHA-256 digest failed");
    }
    return digest;
}

Sha256Digest hmacSha256(std::string_view key, std::string_view message) {
    Sha256Digest digest{};
    unsigned int length = 0;
    // A one-byte stand-in keeps the pointer valid for an empty key; its length stays 0.
    static constexpr unsigned char kNoKey = 0;
    const void* keyBytes = key.empty() ? static_cast<const void*>(&kNoKey) : key.data();
    if (HMAC(EVP_sha256(), keyBytes, static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest.data(), &length) == nullptr ||
        length != digest.size()) {
        throw std::runtime_error("HMAC-SHA-256 failed");
    }
    return digest;
}

struct Sha256Hasher::Context {
    struct Free {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    // Allocation can give null; the hasher's constructor checks for that before first use.
    std::unique_ptr<EVP_MD_CTX, Free> digest{EVP_MD_CTX_new()};
};

Sha256Hasher::Sha256Hasher() : context_(std::make_unique<Context>()) {
    if (!context_->digest || EVP_DigestInit_ex(context_->digest.get(), EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 digest failed");
    }
}

Sha256Hasher::~Sha256Hasher() = default;

void Sha256Hasher::update(std::string_view bytes) {
    if (EVP_DigestUpdate(context_->digest.get(), bytes.data(), bytes.size()) != 1) {
        throw std::runtime_error("SHA-256 digest failed");
    }
}

// Finalising closes the OpenSSL context, so neither update() nor a second finish() may follow.
Sha256Digest Sha256Hasher::finish() {
    Sha256Digest digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_->digest.get(), digest.data(), &length) != 1 || length != digest.size()) {
        throw std::runtime_error("SHA-256 digest failed");
    }
    return digest;
}

std::string hexLower(const std::uint8_t* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // The high half of the byte goes first: 0x4f gives "4f".
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 0x0f]);
    }
    return out;
}

std::string sha256Hex(std::string_view text) {
    const auto digest = sha256(text);
    return hexLower(digest.data(), digest.size());
}

std::string base64Encode(std::string_view bytes) {
    std::string out;
    // EVP_EncodeBlock writes 4 characters per started 3 bytes, then a NUL.
    out.resize(4 * ((bytes.size() + 2) / 3) + 1);
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<int>(bytes.size()));
    // Cuts the closing NUL. Five bytes reserve 4 * 2 + 1 = 9 characters, of which 8 are kept.
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    // At most two "=" are counted as padding. A third stays in the part checked below and makes
    // the text invalid.
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        const char c = text[i];
        const bool valid = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (!valid) return std::nullopt;
    }
    if (text.empty()) return std::string();
    // Each 4 characters give 3 bytes, and one byte is spare. "TQ==" decodes to 3 bytes, and taking
    // off its padding of 2 leaves "M".
    std::string out(3 * (text.size() / 4) + 1, '\0');
    // EVP_DecodeBlock keeps the zero bytes that padding stands for; they are cut below.
    const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (written < 0 || static_cast<std::size_t>(written) < padding) return std::nullopt;
    out.resize(static_cast<std::size_t>(written) - padding);
    return out;
}

std::vector<std::uint8_t> randomBytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    // Zero bytes need no generator call, and the vector's pointer may then be null.
    if (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
        throw std::runtime_error("random generator failed");
    }
    return bytes;
}

namespace {

// Changes the 16 bytes it is given in place, overwriting six bits with the fixed version and
// variant marks: 0xff becomes 0x4f in byte 6 and 0xbf in byte 8.
std::string formatUuid(std::uint8_t* bytes) {
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 0x0f]);
    }
    return out;
}

// The splitmix64 finaliser: a bijection of 64-bit values that spreads every input bit.
std::uint64_t mix(std::uint64_t value) {
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

// Packs 8 random bytes into one word, the first byte ending up highest.
std::uint64_t seedWord() {
    const auto bytes = randomBytes(8);
    std::uint64_t word = 0;
    for (const auto byte : bytes) word = word << 8 | byte;
    return word;
}

}  // namespace

UuidSource::UuidSource() : high_(seedWord()), low_(seedWord()) {}

std::string UuidSource::next() {
    const auto count = ++counter_;
    // The multiplier is odd and mix() is a bijection, so each word takes a new value for every
    // count until the 64-bit counter wraps. The two seeds make the sequence differ between
    // sources.
    const std::uint64_t words[2] = {mix(high_ + count * 0x9e3779b97f4a7c15ULL), mix(low_ ^ count)};
    std::uint8_t bytes[16];
    for (int i = 0; i < 8; ++i) {
        // Writes the words highest byte first: the shift is 56 for i = 0 and 0 for i = 7.
        bytes[i] = static_cast<std::uint8_t>(words[0] >> (56 - 8 * i));
        bytes[8 + i] = static_cast<std::uint8_t>(words[1] >> (56 - 8 * i));
    }
    return formatUuid(bytes);
}

std::string randomUuid() {
    auto bytes = randomBytes(16);
    return formatUuid(bytes.data());
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
    // Length is not secret (tokens have a fixed length); contents are.
    if (a.size() != b.size()) return false;
    // Looks at every byte whatever it finds, unlike memcmp, which may stop at the first
    // difference.
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Six of the 128 bits are the UUID's fixed marks, so a token carries 122 random bits.
std::string randomTokenHex() {
    std::string token;
    for (const char c : randomUuid()) {
        if (c == '-') continue;
        token += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return token;
}

}  // namespace mevo
