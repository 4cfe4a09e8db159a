// RealFft: the forward transform of a fixed number of real values, computed as a complex
// transform of half the length and one split pass. The result is packed in place of the
// input, the way the music spectrum reads it: element 0 holds the DC term, element 1 the
// Nyquist term, elements 2k and 2k + 1 the real and imaginary parts of bin k (0 < k < n/2),
// everything scaled by 1/n.
//
// Threads: the tables are built by the constructor and only read afterwards, so one object
// may transform on several threads at once; the scratch buffer is the caller's values.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

class RealFft {
 public:
  // size: a power of two, at least 4.
  explicit RealFft(size_t size);

  size_t Size() const { return m_size; }
  // Transforms Size() values in place into the packed layout above.
  void Forward(float* values) const;

 private:
  void ComplexForward(std::complex<double>* z) const;

  size_t m_size;
  // Bit-reversed order of the half-length transform and its twiddles e^(-2πik/(n/2)).
  std::vector<size_t> m_reverse;
  std::vector<std::complex<double>> m_halfTwiddle;
  // The split pass's twiddles e^(-2πik/n) for k < n/2.
  std::vector<std::complex<double>> m_splitTwiddle;
};
