/*
 * Checks digests, keyed digests, random identifiers, text comparison and Base64 against fixed
 * expected values and against each other. Most tests walk a local table of cases and print the
 * offending input when a row fails. The raw digests come back as byte arrays, so they pass through
 * hexLower before being compared with readable text. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "platform/Crypto.h"

namespace mevo {
namespace {

TEST(CryptoTest, Sha256HexOfKnownTexts) {
    struct Case {
        std::string text;
        std::string hex;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // "é" is hashed as its two UTF-8 bytes C3 A9.
        {"\xC3\xA9", "4a99557e4033c3539de2eb65472017cad5f9557f7a0625a09f1c3f6e2ba69c4c"},
    };
    for (const auto& c : cases) {
        const auto hex = sha256Hex(c.text);
        // The shape is checked apart from the value, so upper-case digits or a wrong length show
        // up as such and not only as an unequal digest.
        EXPECT_TRUE(std::regex_match(hex, std::regex("[0-9a-f]{64}"))) << hex;
        EXPECT_EQ(hex, c.hex) << c.text;
    }
    // Non-ASCII: the digest of the UTF-8 bytes, not of a Latin-1 byte.
    EXPECT_NE(sha256Hex("\xC3\xA9"), sha256Hex("\xE9"));
    // The array returned by sha256 lives until the end of the full expression, so its data pointer
    // is still valid while hexLower reads the 32 bytes.
    EXPECT_EQ(sha256Hex("\xC3\xA9"), hexLower(sha256("\xC3\xA9").data(), 32));
}

TEST(CryptoTest, HasherFedInPiecesMatchesTheOneShotDigest) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    Sha256Hasher hasher;
    // The text has 43 bytes, so this feeds six pieces of 7 and a last one of 1; substr shortens
    // the final piece by itself.
    for (std::size_t at = 0; at < text.size(); at += 7) hasher.update(std::string_view(text).substr(at, 7));
    EXPECT_EQ(hasher.finish(), sha256(text));
    // Finishing without any update must give the digest of empty input.
    Sha256Hasher nothing;
    const auto empty = nothing.finish();
    EXPECT_EQ(hexLower(empty.data(), empty.size()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(CryptoTest, HmacSha256MatchesPublishedVectors) {
    struct Case {
        std::string key;
        std::string message;
        std::string hex;
    };
    // SHA-256 works on 64-byte blocks: the keys of 20, 4 and 0 bytes are padded with zeros, while
    // the one of 131 bytes takes the other path.
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        // A key longer than the block is hashed first.
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
    };
    for (const auto& c : cases) {
        const auto digest = hmacSha256(c.key, c.message);
        EXPECT_EQ(hexLower(digest.data(), digest.size()), c.hex) << c.message;
    }
    // Keyed: the same message under another key, or the plain digest, differs.
    EXPECT_NE(hmacSha256("a", "message"), hmacSha256("b", "message"));
    // An empty key still goes through both padded HMAC passes, so the result is not the plain
    // digest.
    EXPECT_NE(hmacSha256("", "message"), sha256("message"));
}

TEST(CryptoTest, RandomUuidIsCanonicalUpperCaseAndUnique) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const auto uuid = randomUuid();
        // The fixed 4 is the version for random UUIDs. The variant sets the top two bits of its
        // byte to 10, which leaves 8, 9, A or B as that digit.
        EXPECT_TRUE(std::regex_match(uuid, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
            << uuid;
        seen.insert(uuid);
    }
    // The set drops duplicates, so one repeated value would leave fewer than 200.
    EXPECT_EQ(seen.size(), 200u);
}

TEST(CryptoTest, ConstantTimeEqualsComparesWholeTexts) {
    struct Case {
        std::string a;
        std::string b;
        bool equal;
    };
    const std::string token = "3f9a1c0e7b2d4a6f8e1c3b5d7f9a0c2e";
    // The token ends in "e" and starts with "3", so the "f" and "x" rows really change a byte. The
    // NUL row passes its length, because a plain literal would end at the NUL.
    const Case cases[] = {
        {token, token, true},
        {"", "", true},
        {token, token.substr(0, token.size() - 1), false},       // a prefix
        {token.substr(0, token.size() - 1), token, false},
        {token, token + "x", false},                             // one byte more
        {token, token.substr(0, token.size() - 1) + "f", false},  // last byte changed
        {"x" + token.substr(1), token, false},                   // first byte changed
        {"", "x", false},
        {std::string("a\0b", 3), std::string("a\0c", 3), false},  // bytes after a NUL count
    };
    for (const auto& c : cases) EXPECT_EQ(constantTimeEquals(c.a, c.b), c.equal) << c.a << " vs " << c.b;
}

TEST(CryptoTest, Base64RoundTripsWithoutLineBreaks) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // One, two and three input bytes give two, one and no padding signs. The bytes 00 FF FE split
    // into the values 0, 15, 63 and 62, which reaches both "/" and "+".
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {std::string("\0\xff\xfe", 3), "AP/+"},
        {std::string("b\0", 2), "YgA="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base64Encode(c.bytes), c.text);
        // The optional equals the bytes only when it holds a value, so a refused empty text would
        // fail here too.
        EXPECT_EQ(base64Decode(c.text), c.bytes) << c.text;
    }
    // OpenSSL's streaming encoder breaks lines every 64 characters; ours never does.
    const std::string longBytes(1000, 'x');
    const auto longText = base64Encode(longBytes);
    EXPECT_EQ(longText.find('\n'), std::string::npos);
    // 1000 bytes are 333 full groups of three and one byte over, so 334 groups of four characters.
    EXPECT_EQ(longText.size(), 4u * 334u);
    EXPECT_EQ(base64Decode(longText), longBytes);
}

TEST(CryptoTest, Base64DecodeRefusesMalformedText) {
    // In turn: a length that is no multiple of four, padding before the end, a single digit that
    // cannot fill a byte, a line break, a sign outside the standard alphabet, and a space.
    for (const char* text : {"Zg=", "Zg==Zg==", "Z===", "Zm9v\n", "Zm9-", "Zm 9"}) {
        EXPECT_FALSE(base64Decode(text).has_value()) << text;
    }
}

}  // namespace
}  // namespace mevo
