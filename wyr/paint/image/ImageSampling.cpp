#include "wyr/paint/image/ImageSampling.h"

#include <memory>
#include <new>

#include "wyr/paint/image/ImageFilterRows.h"

namespace wyr {

ImageSampling samplingForHint(unsigned hint) noexcept {
    switch (hint) {
        case 1:
            return ImageSampling::Bilinear;
        case 5:
        case 6:
        case 7:
            return ImageSampling::Filter2x2;
        default:
            return hint >= 2 && hint <= 16 ? ImageSampling::Filter : ImageSampling::Nearest;
    }
}

namespace {

// The kernels in hint order, 2..16, with the radii and parameters they are
// known by. Built with normalisation, so every phase sums to 1.0 (16384).
struct FilterTables {
    agg::image_filter_lut lut[15];

    FilterTables() {
        lut[0].calculate(agg::image_filter_bicubic());
        lut[1].calculate(agg::image_filter_spline16());
        lut[2].calculate(agg::image_filter_spline36());
        lut[3].calculate(agg::image_filter_hanning());
        lut[4].calculate(agg::image_filter_hamming());
        lut[5].calculate(agg::image_filter_hermite());
        lut[6].calculate(agg::image_filter_kaiser(6.33));
        lut[7].calculate(agg::image_filter_quadric());
        lut[8].calculate(agg::image_filter_catrom());
        lut[9].calculate(agg::image_filter_gaussian());
        lut[10].calculate(agg::image_filter_bessel());
        lut[11].calculate(agg::image_filter_mitchell(1.0 / 3.0, 1.0 / 3.0));
        lut[12].calculate(agg::image_filter_sinc(2.0));
        lut[13].calculate(agg::image_filter_lanczos(2.0));
        lut[14].calculate(agg::image_filter_blackman(2.0));
        for (agg::image_filter_lut& t : lut) exactPhases(t);
    }

    // AGG normalises each subpixel phase, then mirrors one half of the table
    // onto the other, which leaves some phases a step away from 1.0. The
    // difference goes to the phase's largest weight, so every phase sums to
    // exactly 16384 (the tables are ours until they are handed out).
    static void exactPhases(agg::image_filter_lut& t) {
        auto* w = const_cast<agg::int16*>(t.weight_array());
        const unsigned d = t.diameter();
        for (unsigned i = 0; i < agg::image_subpixel_scale; ++i) {
            int sum = 0;
            unsigned top = i;
            for (unsigned j = 0; j < d; ++j) {
                const unsigned k = j * agg::image_subpixel_scale + i;
                sum += w[k];
                if (w[k] > w[top]) top = k;
            }
            w[top] = agg::int16(w[top] + (agg::image_filter_scale - sum));
        }
    }
};

const FilterTables& filterTables() {
    // A function-local static: built once, thread-safe, retried if it threw.
    static const FilterTables tables;
    return tables;
}

}  // namespace

const agg::image_filter_lut* imageFilterForHint(unsigned hint) {
    if (hint < 2 || hint > 16) return nullptr;
    return &filterTables().lut[hint - 2];
}

const ImageFilterRows* imageFilterRowsFor(const agg::image_filter_lut* filter, bool twoByTwo) {
    const FilterTables& tables = filterTables();
    const std::size_t count = sizeof(tables.lut) / sizeof(tables.lut[0]);
    std::size_t i = 0;
    while (i < count && filter != &tables.lut[i]) ++i;
    if (i == count) return nullptr;
    // Built on first use, every table and both forms at once (a few hundred
    // kilobytes), thread-safe as a function-local static.
    struct Forms {
        std::unique_ptr<ImageFilterRows> rows[2][sizeof(FilterTables::lut) / sizeof(FilterTables::lut[0])];
        explicit Forms(const FilterTables& t) {
            for (int f = 0; f < 2; ++f)
                for (std::size_t k = 0; k < sizeof(t.lut) / sizeof(t.lut[0]); ++k) {
                    rows[f][k].reset(new (std::nothrow) ImageFilterRows(t.lut[k], f == 1));
                    if (rows[f][k] && !rows[f][k]->ok()) rows[f][k].reset();
                }
        }
    };
    static const Forms forms(tables);
    return forms.rows[twoByTwo ? 1 : 0][i].get();
}

unsigned samplingDiameter(unsigned hint) {
    switch (samplingForHint(hint)) {
        case ImageSampling::Nearest:
            return 1;
        case ImageSampling::Bilinear:
        case ImageSampling::Filter2x2:
            return 2;
        case ImageSampling::Filter:
            break;
    }
    const agg::image_filter_lut* f = imageFilterForHint(hint);
    return f ? f->diameter() : 2;
}

}  // namespace wyr
