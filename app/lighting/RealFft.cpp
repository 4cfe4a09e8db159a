/*
 * Computes the forward transform of n real values by packing them as n/2 complex values, running
 * an iterative radix-2 transform on those, then separating the two interleaved spectra. The
 * constructor builds the bit-reversal table and both twiddle tables once. Forward is the only
 * caller of ComplexForward and allocates its own complex buffer on each call.
 */
#include "app/lighting/RealFft.h"

#include <cmath>

RealFft::RealFft(size_t size) : m_size(size) {
  const size_t half = size / 2;
  const double pi = 4.0 * std::atan(1.0);
  m_reverse.resize(half);
  size_t bits = 0;
  while ((size_t{1} << bits) < half) ++bits;
  for (size_t i = 0; i < half; ++i) {
    size_t r = 0;
    // Mirrors the low `bits` bits of i: with 3 bits, 1 (001) becomes 4 (100).
    for (size_t b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
    m_reverse[i] = r;
  }
  m_halfTwiddle.resize(half / 2);
  // Only half/2 twiddles are needed: the last stage uses k < half/2, and earlier stages step
  // through the same table.
  for (size_t k = 0; k < half / 2; ++k) m_halfTwiddle[k] = std::polar(1.0, -2.0 * pi * double(k) / double(half));
  m_splitTwiddle.resize(half);
  for (size_t k = 0; k < half; ++k) m_splitTwiddle[k] = std::polar(1.0, -2.0 * pi * double(k) / double(size));
}

void RealFft::ComplexForward(std::complex<double>* z) const {
  const size_t n = m_size / 2;
  for (size_t i = 0; i < n; ++i) {
    // Swapping only when i is below its partner keeps each pair from being swapped back.
    if (i < m_reverse[i]) std::swap(z[i], z[m_reverse[i]]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    // step maps this stage's twiddle onto the table: n 8 and len 4 give step 2, so k 1 reads entry
    // 2, e^(-2πi·2/8).
    const size_t step = n / len;
    for (size_t start = 0; start < n; start += len) {
      for (size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> t = m_halfTwiddle[k * step] * z[start + k + len / 2];
        z[start + k + len / 2] = z[start + k] - t;
        z[start + k] += t;
      }
    }
  }
}

void RealFft::Forward(float* values) const {
  const size_t half = m_size / 2;
  // Even samples as real parts, odd samples as imaginary parts: one transform of half the
  // length gives both halves' spectra, which the split pass below separates and combines.
  std::vector<std::complex<double>> z(half);
  for (size_t i = 0; i < half; ++i) z[i] = {values[2 * i], values[2 * i + 1]};
  ComplexForward(z.data());

  const double scale = 1.0 / double(m_size);
  const std::complex<double> minusHalfI(0.0, -0.5);
  // At bin 0 both spectra are real, so their sum is the DC term and their difference the Nyquist
  // term.
  values[0] = float((z[0].real() + z[0].imag()) * scale);
  values[1] = float((z[0].real() - z[0].imag()) * scale);
  for (size_t k = 1; k < half; ++k) {
    const std::complex<double> a = z[k];
    const std::complex<double> b = std::conj(z[half - k]);
    const std::complex<double> even = (a + b) * 0.5;
    const std::complex<double> odd = (a - b) * minusHalfI;
    // Bin k is the even samples' spectrum plus e^(-2πik/n) times the odd samples' spectrum.
    const std::complex<double> x = (even + m_splitTwiddle[k] * odd) * scale;
    values[2 * k] = float(x.real());
    values[2 * k + 1] = float(x.imag());
  }
}
