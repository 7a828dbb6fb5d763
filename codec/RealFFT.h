#pragma once

#include <juce_core/juce_core.h>

/** Direction argument of realFFT. */
constexpr int fftForward = 0;
constexpr int fftInverse = 1;

/** The 16-bit sine table the table-driven transform takes its twiddles from: 514 entries,
    entry i = round (32768 sin (2 pi i / 512)) limited to 32767; entries 512 and 513 repeat 0 and 1. */
const juce::int16* getFFTSineTable() noexcept;

//==============================================================================
/**
    What realFFT needs for one transform size N (a power of two from 4 to 32768).

    Up to N = 4096 it holds the tables of the table-driven transform (bit reversal, twiddles read
    from the 16-bit sine table); that path is what the small stages' spectra are defined by. Larger
    sizes use a faster transform with double-precision twiddles shared by the whole process, and
    only need the plan's work arrays.

    A plan's work arrays make it usable by one thread at a time: the transform writes them, so it
    takes the plan as a non-const reference.
*/
class FFTPlan
{
public:
    FFTPlan() = default;

    /** Prepares a plan for size N. */
    explicit FFTPlan (int size)     { prepare (size); }

    /** Builds the tables and work arrays for size N (a power of two, 4 to 32768). May be called
        again with another size; allocates, so call it at set-up, not per transform. */
    void prepare (int size);

    /** The transform size N, or 0 before prepare. */
    int getSize() const noexcept            { return size; }

    /** log2 N. */
    int getLog2Size() const noexcept        { return log2Size; }

    /** True when this size uses the table-driven transform. */
    bool usesTables() const noexcept        { return size > 0 && size <= largestTableSize; }

    /** The largest size that uses the table-driven transform. */
    static constexpr int largestTableSize = 4096;

    /** The largest size a plan can be prepared for. */
    static constexpr int largestSize = 32768;

    //==============================================================================
    int size = 0, log2Size = 0;
    std::unique_ptr<int[]> bitReverse;      ///< N entries (table-driven sizes only)
    std::unique_ptr<float[]> twiddles;      ///< N entries, about sin (2 pi i / N) (table-driven sizes only)
    std::unique_ptr<float[]> passCos;       ///< N entries: each pass's cosines, contiguous (table-driven sizes only)
    std::unique_ptr<float[]> passSin;       ///< N entries: each pass's sines, contiguous (table-driven sizes only)
    std::unique_ptr<float[]> workRe;        ///< N floats
    std::unique_ptr<float[]> workIm;        ///< N floats

private:
    JUCE_DECLARE_NON_COPYABLE (FFTPlan)
};

//==============================================================================
/**
    Real FFT of size N = plan.getSize().

    Forward (direction 0): takes N floats, writes N/2 + 1 complex values as 2 floats each (real
    first): X[k] = sum x[n] e^(-2 pi i k n / N), unscaled, with the imaginary parts of bin 0 and
    bin N/2 exactly 0.

    Inverse (direction 1): takes N/2 + 1 complex values in the same layout (bins 0 and N/2 with
    zero imaginary parts), the missing bins being the conjugates of the ones given, and writes the
    N real values scaled by 1/N, so that forward then inverse gives the input back.

    Input and output must not overlap. Allocates nothing.
*/
void realFFT (FFTPlan& plan, const float* input, float* output, int direction) noexcept;
