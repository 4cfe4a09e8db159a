// A small GIF89a encoder for build-time pictures and test fixtures: full-size frames of
// palette indices, a looping animation, each frame with its own delay. The LZW stream is
// written without compression (a clear code before the table would need wider codes), which
// every decoder reads and which keeps the encoder a few lines long. Header only, no
// dependencies, so that both tools and tests can use it.
#pragma once

#include <cstdint>
#include <vector>

namespace GifWriter {

struct Frame {
  std::vector<uint8_t> indices;  // width x height palette indices, rows top-down
  int delayCs = 10;              // hundredths of a second
};

namespace detail {

inline void Le16(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Codes packed from the least significant bit, cut into sub-blocks of at most 255 bytes.
class CodeStream {
 public:
  void Put(unsigned code, int width) {
    m_acc |= code << m_bits;
    m_bits += width;
    while (m_bits >= 8) {
      m_bytes.push_back(static_cast<uint8_t>(m_acc & 0xFF));
      m_acc >>= 8;
      m_bits -= 8;
    }
  }
  void Finish(std::vector<uint8_t>& out) {
    if (m_bits > 0) m_bytes.push_back(static_cast<uint8_t>(m_acc & 0xFF));
    for (size_t at = 0; at < m_bytes.size(); at += 255) {
      const size_t n = m_bytes.size() - at < 255 ? m_bytes.size() - at : 255;
      out.push_back(static_cast<uint8_t>(n));
      out.insert(out.end(), m_bytes.begin() + static_cast<long>(at), m_bytes.begin() + static_cast<long>(at + n));
    }
    out.push_back(0);
  }

 private:
  std::vector<uint8_t> m_bytes;
  unsigned m_acc = 0;
  int m_bits = 0;
};

}  // namespace detail

// The file's bytes. `palette` holds 0xRRGGBB colours (at most 256); every index of every
// frame must be below its size.
inline std::vector<uint8_t> Encode(int width, int height, const std::vector<uint32_t>& palette,
                                   const std::vector<Frame>& frames) {
  int bits = 2;
  while ((1u << bits) < palette.size() && bits < 8) ++bits;
  const unsigned clear = 1u << bits, end = clear + 1;
  const int codeWidth = bits + 1;
  // After a clear code the first pixel adds no table entry and each later one adds one; a
  // run this long ends before the table would need a wider code.
  const int run = (1 << bits) - 2;

  std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
  detail::Le16(out, width);
  detail::Le16(out, height);
  out.push_back(static_cast<uint8_t>(0x80 | ((bits - 1) << 4) | (bits - 1)));
  out.push_back(0);  // background index
  out.push_back(0);  // aspect
  for (unsigned i = 0; i < (1u << bits); ++i) {
    const uint32_t c = i < palette.size() ? palette[i] : 0;
    out.push_back(static_cast<uint8_t>(c >> 16));
    out.push_back(static_cast<uint8_t>(c >> 8));
    out.push_back(static_cast<uint8_t>(c));
  }
  // Loop for ever.
  const uint8_t loop[] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 0x03, 0x01, 0, 0, 0};
  out.insert(out.end(), std::begin(loop), std::end(loop));
  for (const Frame& frame : frames) {
    out.insert(out.end(), {0x21, 0xF9, 0x04, 0x04});  // graphic control: keep the frame
    detail::Le16(out, frame.delayCs);
    out.insert(out.end(), {0x00, 0x00});
    out.push_back(0x2C);
    detail::Le16(out, 0);
    detail::Le16(out, 0);
    detail::Le16(out, width);
    detail::Le16(out, height);
    out.push_back(0);  // no local table, not interlaced
    out.push_back(static_cast<uint8_t>(bits));
    detail::CodeStream codes;
    for (size_t i = 0; i < frame.indices.size(); ++i) {
      if (i % static_cast<size_t>(run) == 0) codes.Put(clear, codeWidth);
      codes.Put(frame.indices[i], codeWidth);
    }
    codes.Put(end, codeWidth);
    codes.Finish(out);
  }
  out.push_back(0x3B);
  return out;
}

}  // namespace GifWriter
