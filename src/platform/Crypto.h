#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mevo {

// OpenSSL libcrypto: digests, keyed digests and random bytes.

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::string_view bytes);

// 64 lowercase hex digits of the SHA-256 of the text's bytes (UTF-8 as given).
std::string sha256Hex(std::string_view text);

// HMAC-SHA-256 (RFC 2104) of `message` under `key`; a key of any length.
Sha256Digest hmacSha256(std::string_view key, std::string_view message);

// SHA-256 over bytes fed in pieces, so a large file never has to be held whole.
class Sha256Hasher {
public:
    Sha256Hasher();  // throws std::runtime_error when OpenSSL cannot set up the digest
    ~Sha256Hasher();
    Sha256Hasher(const Sha256Hasher&) = delete;
    Sha256Hasher& operator=(const Sha256Hasher&) = delete;

    void update(std::string_view bytes);
    // The digest of everything fed so far; the hasher is spent afterwards.
    Sha256Digest finish();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

std::string hexLower(const std::uint8_t* bytes, std::size_t count);

// Cryptographically random bytes; throws std::runtime_error if the generator fails.
std::vector<std::uint8_t> randomBytes(std::size_t count);

// A random (version 4) UUID in canonical upper-case form, 8-4-4-4-12.
std::string randomUuid();
// 32 lowercase hex digits: a random UUID without its dashes (server and shared tokens).
std::string randomTokenHex();

// Version 4 UUIDs, in randomUuid()'s form, for identities that are no secret (rows of a log):
// seeded once from the random generator, then a counter through a mixing function, so a busy
// caller does not pay for the generator on every id. Ids from one source never repeat in
// practice and differ from run to run. Not thread-safe: one source per owner.
class UuidSource {
public:
    UuidSource();
    std::string next();

private:
    std::uint64_t high_;
    std::uint64_t low_;
    std::uint64_t counter_ = 0;
};

// Standard base64 (RFC 4648 alphabet, "=" padding) on one line, no line breaks.
std::string base64Encode(std::string_view bytes);
// The bytes of standard padded base64 text; nullopt for any other character, a length that
// is not a multiple of 4, or padding anywhere but the end.
std::optional<std::string> base64Decode(std::string_view text);

// Compares two texts without an early exit, so timing tells nothing of where they differ.
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace mevo
