// Base64 forms and decoding errors with their offsets, hex, and digest vectors from the RFCs.
#include "common/encoding/encoding.hpp"

#include <openssl/evp.h>

#include <functional>
#include <random>

#include <gtest/gtest.h>

namespace {

using Decoder = std::function<errs::Result<std::string>(std::string_view)>;

TEST(EncodingBase64, EncodesTheRfcVectorsInEveryForm) {
  struct Case {
    std::string data, std, url, rawStd, rawURL;
  };
  // The bytes FB FF are the row that tells the alphabets apart: their bits split into 62, 63 and
  // 60, written "+/8" in the standard alphabet and "-_8" in the URL one. Two bytes fill three
  // symbols, so the padded forms add one "=".
  const Case cases[] = {
      {"", "", "", "", ""},
      {"f", "Zg==", "Zg==", "Zg", "Zg"},
      {"fo", "Zm8=", "Zm8=", "Zm8", "Zm8"},
      {"foo", "Zm9v", "Zm9v", "Zm9v", "Zm9v"},
      {"foobar", "Zm9vYmFy", "Zm9vYmFy", "Zm9vYmFy", "Zm9vYmFy"},
      {"\xFB\xFF", "+/8=", "-_8=", "+/8", "-_8"},
      {"cf:", "Y2Y6", "Y2Y6", "Y2Y6", "Y2Y6"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encoding::Base64StdEncode(c.data), c.std);
    EXPECT_EQ(encoding::Base64URLEncode(c.data), c.url);
    EXPECT_EQ(encoding::Base64RawStdEncode(c.data), c.rawStd);
    EXPECT_EQ(encoding::Base64RawURLEncode(c.data), c.rawURL);
  }
}

TEST(EncodingBase64, DecodeErrorsNameTheOffsetOfTheByte) {
  struct Case {
    const char* name;
    // One type for all the decoders lets a single loop run rows that differ in alphabet and
    // padding.
    Decoder decode;
    std::string text;
    long want;  // offset of the error, or -1 when the text decodes
    std::string data;
  };
  const Decoder stdDec = encoding::Base64StdDecode, url = encoding::Base64URLDecode;
  const Decoder rawStd = encoding::Base64RawStdDecode, any = encoding::Base64DecodeAny;
  // A byte that cannot stand where it does is reported at its own index. Text that stops inside a
  // group is reported at the group's first symbol, 0 for "Zg" and 4 for "Zm9vZ", but once padding
  // has begun, at the end of the text: "Zg=" gives 3. In "Zg=a" the offset is that of the "=", not
  // of the "a" after it.
  const Case cases[] = {
      {"std", stdDec, "Zm9vYmE=", -1, "fooba"},
      {"std newlines skipped", stdDec, "Zm9v\r\nYm\nE=\n", -1, "fooba"},
      {"std missing padding", stdDec, "Zg", 0, ""},
      {"std half padding", stdDec, "Zg=", 3, ""},
      {"std one symbol", stdDec, "Zm9vZ", 4, ""},
      {"std bad byte", stdDec, "Zm9v!A==", 4, ""},
      {"std early padding", stdDec, "Z===", 1, ""},
      {"std padding then data", stdDec, "Zg=a", 2, ""},
      {"std data after padding", stdDec, "Zg==Zg==", 4, ""},
      {"std url alphabet", stdDec, "-_8=", 0, ""},
      {"url", url, "-_8=", -1, "\xFB\xFF"},
      {"url std alphabet", url, "+/8=", 0, ""},
      {"raw", rawStd, "Zm8", -1, "fo"},
      {"raw with padding", rawStd, "Zm8=", 3, ""},
      {"raw one symbol", rawStd, "Zm9vY", 4, ""},
      {"any url unpadded", any, "-_8", -1, "\xFB\xFF"},
      {"any std padded", any, "+/8=", -1, "\xFB\xFF"},
      {"any mixed", any, "Zm9v-_8", -1, "foo\xFB\xFF"},
      {"any token payload", any, "eyJzdWIiOiJ4In0", -1, R"({"sub":"x"})"},
      {"any bad byte", any, "ab.c", 2, ""},
  };
  for (const Case& c : cases) {
    auto res = c.decode(c.text);
    if (c.want < 0) {
      ASSERT_TRUE(res.has_value()) << c.name << ": " << res.error().Text();
      EXPECT_EQ(*res, c.data) << c.name;
      continue;
    }
    ASSERT_FALSE(res.has_value()) << c.name;
    EXPECT_EQ(res.error().Text(), "illegal base64 data at input byte " + std::to_string(c.want)) << c.name;
    // The failure must also be found by its type, so callers need not compare texts.
    ASSERT_NE(res.error().As<encoding::CorruptInputError>(), nullptr);
  }
}

TEST(EncodingBase64, DecodingGivesBackEveryEncodedByteString) {
  // The fixed seed gives the same strings on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int n = 0; n < 300; ++n) {
    // Lengths lie between 0 and 39, which takes in the empty string and every remainder by three,
    // and so every amount of padding.
    std::string data(static_cast<std::size_t>(rng() % 40), '\0');
    for (char& c : data) c = static_cast<char>(rng());
    EXPECT_EQ(encoding::Base64StdDecode(encoding::Base64StdEncode(data)).value(), data);
    EXPECT_EQ(encoding::Base64URLDecode(encoding::Base64URLEncode(data)).value(), data);
    EXPECT_EQ(encoding::Base64RawStdDecode(encoding::Base64RawStdEncode(data)).value(), data);
    EXPECT_EQ(encoding::Base64RawURLDecode(encoding::Base64RawURLEncode(data)).value(), data);
    // DecodeAny gets the URL alphabet with padding here and the standard one without it below, so
    // neither choice may depend on the other.
    EXPECT_EQ(encoding::Base64DecodeAny(encoding::Base64URLEncode(data)).value(), data);
    EXPECT_EQ(encoding::Base64DecodeAny(encoding::Base64RawStdEncode(data)).value(), data);
  }
}

// The encoder is the client's own; it writes what libcrypto's encoder wrote before it, for every length
// of the last group and every byte value in every position.
TEST(EncodingBase64, EncodesAsLibcryptoDoes) {
  std::mt19937 rng(11);
  for (std::size_t size = 0; size <= 770; ++size) {
    std::string data(size, '\0');
    // Below 256 bytes the content is a run of consecutive values that starts at the size and
    // wraps: for size 200, index 100 holds 300 - 256 = 44. Longer strings are random.
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(size < 256 ? i + size : rng());
    // Each started group of three bytes becomes four characters, and EVP_EncodeBlock also writes a
    // closing NUL, hence the extra byte. For size 4 that is 6 / 3 * 4 + 1 = 9.
    std::string expected((size + 2) / 3 * 4 + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(expected.data()),
                                        reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(size));
    // The returned count leaves out the NUL, so this cuts it off before the comparison.
    expected.resize(static_cast<std::size_t>(written));
    ASSERT_EQ(encoding::Base64StdEncode(data), expected) << "size " << size;
  }
}

TEST(EncodingDigest, KnownVectors) {
  // The explicit length is needed because the first byte is zero: built from the bare literal, the
  // string would be empty.
  EXPECT_EQ(encoding::HexEncode(std::string("\x00\xFF\x10\xab", 4)), "00ff10ab");
  EXPECT_EQ(encoding::SHA1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(encoding::SHA1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // SHA1 returns the 20 raw bytes, where SHA1Hex returns 40 digits.
  EXPECT_EQ(encoding::SHA1("abc").size(), 20u);
  EXPECT_EQ(encoding::HexEncode(encoding::SHA256("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(encoding::HexEncode(encoding::HMACSHA256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // Key longer than the block is hashed first (RFC 4231 case 6).
  EXPECT_EQ(encoding::HexEncode(encoding::HMACSHA256(std::string(131, '\xAA'),
                                                     "Test Using Larger Than Block-Size Key - Hash Key First")),
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

// A digest given in parts is the digest of the parts joined, wherever they are cut (FIPS 180-4 vectors).
TEST(EncodingDigest, SHA1InPartsIsTheDigestOfTheWhole) {
  const struct {
    std::string data;
    std::string want;
  } cases[] = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const auto& c : cases) {
    // A cut of 0 stands for the whole text in one part. With 55 the 56-byte vector arrives as 55
    // bytes and 1, 64 hands over exact blocks, and 65537 is one more than 1024 blocks, so later
    // parts start off a block boundary.
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{55}, std::size_t{64}, std::size_t{65537}}) {
      encoding::SHA1Stream stream;
      const std::string_view data(c.data);
      // Empty data never enters the loop, so Sum is then asked of a stream that had no Update.
      // This also keeps the step above zero when cut is 0.
      for (std::size_t at = 0; at < data.size(); at += cut == 0 ? data.size() : cut) {
        stream.Update(data.substr(at, cut == 0 ? data.size() : cut));
      }
      EXPECT_EQ(encoding::HexEncode(stream.Sum()), c.want) << c.data.size() << " bytes in parts of " << cut;
    }
  }
}

// The key's padding around the block size (64 bytes), an empty key and text, and data of many blocks.
TEST(EncodingDigest, HMACKeysAroundTheBlock) {
  // Builds a key of the bytes 0, 1, 2 and so on, so a lost or moved byte changes the result.
  auto bytes = [](std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i);
    return s;
  };
  // A key of 64 bytes fills the block and is used as it is; at 65 it is hashed first. Both rows
  // share their data, so only the key's length separates them.
  const struct {
    std::string key, data, hex;
  } cases[] = {
      {bytes(64), "block-size key", "1dad230598e011a4e4eabc6c8da8f55ef9a66a8881d1e16e23ea116ae28231ec"},
      {bytes(65), "block-size key", "d0b754c1861695b26bca3bd3a8581ef73f46ba28ada969cf73dbdb39d991eb2d"},
      {"", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
      {"key", std::string(1000, 'x'), "706fde700dc046ceba16e164671408fd85d180e00a14945f10cbc4e5d3699db7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encoding::HexEncode(encoding::HMACSHA256(c.key, c.data)), c.hex) << "key of " << c.key.size();
  }
  // The same 1000 bytes as in the last HMAC row, 15 blocks and 40 bytes over, hashed without a
  // key: if only that row fails, the fault lies in the keyed part.
  EXPECT_EQ(encoding::HexEncode(encoding::SHA256(std::string(1000, 'x'))), "44f8354494a5ba03ba1792a8d3e9c534c47a9181980fde7a3f44b06ef2ae7c7f");
}

}  // namespace
