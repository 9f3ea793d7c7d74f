#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mevo {

// OpenSSL libcrypto: digests and random bytes.

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::string_view bytes);

// 64 lowercase hex digits of the SHA-256 of the text's bytes (UTF-8 as given).
std::string sha256Hex(std::string_view text);

std::string hexLower(const std::uint8_t* bytes, std::size_t count);

// Cryptographically random bytes; throws std::runtime_error if the generator fails.
std::vector<std::uint8_t> randomBytes(std::size_t count);

// A random (version 4) UUID in canonical upper-case form, 8-4-4-4-12.
std::string randomUuid();

// Compares two texts without an early exit, so timing tells nothing of where they differ.
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace mevo
