// The row cache: window sizes, rows never stale, each row converted about
// once for the access patterns real draws make, fading and premultiplying.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <agg_image_accessors.h>
#include <agg_span_image_filter_rgba.h>

#include "wyr/paint/image/ImageInterpolator.h"
#include "wyr/paint/image/ImageRowCache.h"
#include "wyr/paint/image/ImageSampling.h"

namespace wyrtest {
namespace {

using namespace wyr;

// Writes row y as pixels whose bytes name the row; counts conversions per row.
class CountingReader final : public RowReader {
public:
    explicit CountingReader(std::vector<int>& counts) : counts_(&counts) {}
    bool prepare(float) const noexcept override { return true; }
    std::size_t rowBytes(const ImageDescriptor& d) const noexcept override { return std::size_t(d.width) * 4; }
    void convertRow(int y, std::uint8_t* dst, const ImageDescriptor& d) noexcept override {
        ++(*counts_)[std::size_t(y)];
        for (int x = 0; x < d.width; ++x) {
            dst[4 * x] = std::uint8_t(y), dst[4 * x + 1] = std::uint8_t(y >> 8), dst[4 * x + 2] = 0x5A;
            dst[4 * x + 3] = 255;
        }
    }

private:
    std::vector<int>* counts_;
};

struct Fixture {
    Fixture(int w, int h) : counts(std::size_t(h)), storage(1) {
        d.kind = IMAGE_INT_RGB;
        d.width = w;
        d.height = h;
        d.bytesPerLine = 4 * w;
        d.data = storage.data();
    }
    std::unique_ptr<ImageRowCache> cache(const ImageRowCache::Options& o) {
        return std::make_unique<ImageRowCache>(d, o, std::make_unique<CountingReader>(counts));
    }
    ImageDescriptor d;
    std::vector<int> counts;
    std::vector<std::uint8_t> storage;
};

// A pixel source over the cache that checks every row it is handed.
class CheckingSource {
public:
    using color_type = agg::rgba8;
    using order_type = agg::order_bgra;
    using value_type = agg::int8u;
    enum { pix_width = 4 };
    explicit CheckingSource(ImageRowCache& c) : c_(&c) {}
    unsigned width() const { return unsigned(c_->width()); }
    unsigned height() const { return unsigned(c_->height()); }
    const agg::int8u* pix_ptr(int x, int y) const {
        const std::uint8_t* row = c_->row(y);
        const int got = row[0] | row[1] << 8;
        if (got != y) ++stale;
        return row + 4 * x;
    }
    mutable int stale = 0;

private:
    ImageRowCache* c_;
};

// Samples the image over device rows as a draw does (bilinear, clamped),
// with the window sized from the same transform.
void drawThrough(Fixture& f, const agg::trans_affine& imageToDevice, int devW, int devH, int& stale) {
    agg::trans_affine inv = imageToDevice;
    inv.invert();
    ImageRowCache::Options o;
    o.premultiply = true;
    o.spanRows = std::fabs(inv.shy) * devW + std::fabs(inv.sy) + 2 + 1;
    auto cache = f.cache(o);
    ASSERT_TRUE(cache->ok());
    CheckingSource src(*cache);
    agg::image_accessor_clone<CheckingSource> acc(src);
    ImageInterpolator interp(inv, f.d.width, f.d.height, ImageEdge::Clamp, ImageEdge::Clamp);
    agg::span_image_filter_rgba_bilinear<agg::image_accessor_clone<CheckingSource>, ImageInterpolator> gen(acc,
                                                                                                            interp);
    std::vector<agg::rgba8> span(static_cast<std::size_t>(devW));
    for (int y = 0; y < devH; ++y) gen.generate(span.data(), 0, y, unsigned(devW));
    stale = src.stale;
}

TEST(ImageRowCache, WindowSizes) {
    Fixture f(2000, 500);
    // Rotated a quarter turn: one span runs down the image's rows.
    {
        ImageRowCache::Options o;
        o.spanRows = 1.0 * 500 + 0 + 2 + 1;
        EXPECT_EQ(f.cache(o)->slotCount(), 500u);
    }
    // Scaled only horizontally: rows are met one after another.
    {
        ImageRowCache::Options o;
        o.spanRows = 0 * 2000 + 1 + 2 + 1;
        EXPECT_EQ(f.cache(o)->slotCount(), 11u);
    }
    // Not row-ordered at all.
    {
        ImageRowCache::Options o;
        o.spanRows = NAN;
        EXPECT_EQ(f.cache(o)->slotCount(), 500u);
    }
    // Small images are kept whole: 1024 / 100 rows of 10.
    Fixture small(100, 10);
    EXPECT_EQ(small.cache({})->slotCount(), 10u);
    // Tiled: every row, within the budget.
    Fixture tiled(2000, 400);
    ImageRowCache::Options t;
    t.tiled = true;
    EXPECT_EQ(tiled.cache(t)->slotCount(), 400u);
}

TEST(ImageRowCache, RowsAreNeverStaleAndConvertedAboutOnce) {
    const double pi = 3.14159265358979;
    const struct {
        const char* name;
        agg::trans_affine m;
        int devW, devH;
    } cases[] = {
        {"translation", agg::trans_affine(1, 0, 0, 1, 0.5, 0.25), 300, 200},
        {"vertical flip", agg::trans_affine(1, 0, 0, -1, 0, 200), 300, 200},
        {"scale up", agg::trans_affine(1.7, 0, 0, 2.3, 0, 0), 300, 460},
        {"scale down", agg::trans_affine(0.4, 0, 0, 0.45, 0, 0), 300, 100},
        {"vertical shear", agg::trans_affine(1, 0.35, 0, 1, 0, 0), 300, 300},
        {"horizontal shear", agg::trans_affine(1, 0, 0.6, 1, 0, 0), 400, 200},
        {"rotation", agg::trans_affine_rotation(pi / 7) * agg::trans_affine_translation(80, 0), 400, 300},
    };
    for (const auto& k : cases) {
        Fixture f(300, 200);
        int stale = -1;
        drawThrough(f, k.m, k.devW, k.devH, stale);
        EXPECT_EQ(stale, 0) << k.name;
        int most = 0, total = 0, touched = 0;
        for (int c : f.counts) {
            most = std::max(most, c);
            total += c;
            touched += c > 0;
        }
        EXPECT_LE(most, 2) << k.name;
        EXPECT_LE(total, touched + touched / 10 + 2) << k.name;
    }
}

// A repeating texture whose rows do not all fit the window (over the tiled
// budget): spans that cross the seam ask for row 0 after row height - 1.
// The window counts positions modulo the height, so it slides across the
// seam instead of starting over at every device row (which made a rotated
// 4200 x 4100 texture at extra alpha 0.5 take seconds for a 1000 x 1000 fill).
TEST(ImageRowCache, RepeatedRowsSlideAcrossTheSeam) {
    const double pi = 3.14159265358979;
    for (double degrees : {17.0, -17.0, 163.0}) {
        Fixture f(300, 2000);
        agg::trans_affine inv = agg::trans_affine_rotation(degrees * pi / 180) * agg::trans_affine_translation(37, 1900);
        const int devW = 300, devH = 2600;
        ImageRowCache::Options o;
        o.premultiply = true;
        o.wrapRows = true;  // what a texture repeating along y asks for
        o.spanRows = std::fabs(inv.shy) * devW + std::fabs(inv.sy) + 2 + 1;
        auto cache = f.cache(o);
        ASSERT_TRUE(cache->ok());
        ASSERT_LT(cache->slotCount(), 2000u);
        CheckingSource src(*cache);
        using Wrapped = agg::image_accessor_wrap<CheckingSource, agg::wrap_mode_repeat, agg::wrap_mode_repeat>;
        Wrapped acc(src);
        ImageInterpolator interp(inv, f.d.width, f.d.height, ImageEdge::Repeat, ImageEdge::Repeat);
        agg::span_image_filter_rgba_bilinear<Wrapped, ImageInterpolator> gen(acc, interp);
        std::vector<agg::rgba8> span(static_cast<std::size_t>(devW));
        for (int y = 0; y < devH; ++y) gen.generate(span.data(), 0, y, unsigned(devW));
        EXPECT_EQ(src.stale, 0) << degrees;
        // The draw passes over the tile's rows about 1.3 times: each row is
        // converted at most once per pass.
        int most = 0, total = 0;
        for (int c : f.counts) {
            most = std::max(most, c);
            total += c;
        }
        EXPECT_LE(most, 2) << degrees;
        EXPECT_LE(total, 2 * 2000) << degrees;
    }
}

TEST(ImageRowCache, JumpsAndReversalsKeepRowsRight) {
    Fixture f(300, 200);
    ImageRowCache::Options o;
    o.spanRows = 3;
    auto c = f.cache(o);
    ASSERT_EQ(c->slotCount(), 11u);
    const int order[] = {0, 1, 5, 10, 11, 12, 0, 199, 198, 150, 140, 139, 150, 3, 3, 2, 1, 0, 0, 25, -4, 400};
    for (int y : order) {
        const std::uint8_t* row = c->row(y);
        const int want = std::clamp(y, 0, 199);
        ASSERT_EQ(row[0] | row[1] << 8, want) << y;
    }
}

TEST(ImageRowCache, FadesAfterConversionWithTheShiftForm) {
    // Rows of straight 0x80FF4020: fading alone, and premultiplied first.
    class Constant final : public RowReader {
    public:
        bool prepare(float) const noexcept override { return true; }
        std::size_t rowBytes(const ImageDescriptor& d) const noexcept override { return std::size_t(d.width) * 4; }
        void convertRow(int, std::uint8_t* dst, const ImageDescriptor& d) noexcept override {
            for (int x = 0; x < d.width; ++x) dst[4 * x] = 0x20, dst[4 * x + 1] = 0x40, dst[4 * x + 2] = 0xFF, dst[4 * x + 3] = 0x80;
        }
    };
    std::vector<std::uint8_t> storage(1);
    ImageDescriptor d;
    d.kind = IMAGE_INT_ARGB;
    d.width = 3;
    d.height = 2;
    d.bytesPerLine = 12;
    d.data = storage.data();
    ImageRowCache::Options o;
    o.opacity = 0.5f;  // 128
    ImageRowCache straight(d, o, std::make_unique<Constant>());
    const std::uint8_t* p = straight.row(1);
    EXPECT_EQ(p[3], (0x80 * 128 + 255) >> 8);
    EXPECT_EQ(p[2], 0xFF);  // straight colour keeps its channels
    o.premultiply = true;
    ImageRowCache pre(d, o, std::make_unique<Constant>());
    EXPECT_TRUE(pre.premultiplied());
    p = pre.row(0);
    EXPECT_EQ(p[3], 64);
    EXPECT_EQ(p[2], (128 * 128 + 255) >> 8);  // M(128, 255) = 128, then faded
    o.opacity = 0.0f;
    ImageRowCache none(d, o, std::make_unique<Constant>());
    p = none.row(0);
    EXPECT_EQ(p[3], 0);
    EXPECT_EQ(p[2], 0);
    EXPECT_EQ(ImageRowCache::opacityOf(NAN), 255u);
    EXPECT_EQ(ImageRowCache::opacityOf(0.5f), 128u);
    EXPECT_EQ(ImageRowCache::opacityOf(-1.0f), 0u);
}

TEST(ImageRowCache, ReadsThirtyTwoBitRowsInPlaceUnlessTheyMustChange) {
    std::vector<std::uint32_t> px(4 * 3);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | std::uint32_t(i);
    ImageDescriptor d;
    d.kind = IMAGE_NATIVE;
    d.alphaMode = 1;
    d.width = 4;
    d.height = 3;
    d.bytesPerLine = 16;
    d.data = reinterpret_cast<const std::uint8_t*>(px.data());
    ImageRowCache in(d, {});
    ASSERT_TRUE(in.ok());
    EXPECT_TRUE(in.inPlace());
    EXPECT_EQ(in.row(0), d.data + 2 * 16);  // bottom-up: the top row is last in memory
    ImageRowCache::Options faded;
    faded.opacity = 0.5f;
    ImageRowCache f(d, faded);
    EXPECT_FALSE(f.inPlace());
    d.kind = IMAGE_INT_ARGB;
    d.alphaMode = 0;
    ImageRowCache::Options filtered;
    filtered.premultiply = true;
    EXPECT_FALSE(ImageRowCache(d, filtered).inPlace());
    EXPECT_TRUE(ImageRowCache(d, {}).inPlace());
    // Empty images and images without pixels get no cache.
    d.width = 0;
    EXPECT_FALSE(ImageRowCache(d, {}).ok());
    d.width = 4;
    d.data = nullptr;
    EXPECT_FALSE(ImageRowCache(d, {}).ok());
}

TEST(ImageRowCache, SnapshotCopiesTheReachableRowsFirst) {
    Fixture f(50, 40);
    ImageRowCache::Options o;
    o.snapshot = true;
    o.firstRow = 10;
    o.lastRow = 19;
    auto c = f.cache(o);
    ASSERT_TRUE(c->ok());
    EXPECT_EQ(c->conversions(), 10u);  // before any row is asked for
    EXPECT_EQ(c->row(12)[0], 12);
    EXPECT_EQ(c->row(3)[0], 10);   // outside: the nearest copied row
    EXPECT_EQ(c->row(30)[0], 19);
    EXPECT_EQ(c->conversions(), 10u);
}

}  // namespace
}  // namespace wyrtest
