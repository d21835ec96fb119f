package com.brenk.wyr;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.brenk.wyr.internal.WYR;
import com.brenk.wyr.platform.MemoryDC;
import java.awt.color.ColorSpace;
import java.awt.image.BufferedImage;
import java.awt.image.ByteLookupTable;
import java.awt.image.ColorConvertOp;
import java.awt.image.ColorModel;
import java.awt.image.ComponentColorModel;
import java.awt.image.DataBuffer;
import java.awt.image.LookupOp;
import java.awt.image.RescaleOp;
import java.awt.image.WritableRaster;
import org.junit.jupiter.api.Test;

/** Region operations against java.awt.image's own operations, and hostile arguments through the real JVM. */
class RegionOperationsTest {

    /** A data buffer whose pixels (memory order, 0xAARRGGBB) are written with setData and read back through blits. */
    static final class Store implements AutoCloseable {
        final int width;
        final int height;
        final int buffer;
        final int image;

        Store(int width, int height, int clear) {
            this.width = width;
            this.height = height;
            buffer = WYR.createDataBuffer(width, height, clear);
            image = WYR.createNativeImage(buffer);
        }

        int[] whole() {
            return new int[] {0, 0, width, height, width, height};
        }

        void put(int[] memoryOrder) {
            int[] r = {0, 0, 1, 1, width, height};
            for (int i = 0; i < memoryOrder.length; ++i) {
                r[0] = i % width;
                r[1] = i / width;
                WYR.setData(buffer, r, memoryOrder[i]);
            }
        }

        private static int[] shown(int image, int width, int height) {
            try (MemoryDC dc = new MemoryDC(width, height)) {
                dc.fill(0);
                WYR.SetDIBitsToDevice(dc.hdc, image, 0, 0, width, height, 0, 0);
                return dc.pixels();
            }
        }

        /** The pixels in memory order: colour from one blit, alpha moved into the colour of a copy for another. */
        int[] get() {
            int[] rgb = shown(image, width, height);
            int[] alpha;
            try (Store copy = new Store(width, height, 0)) {
                WYR.copyData(buffer, copy.buffer, whole(), copy.whole());
                float[] alphaToColour = new float[20];
                alphaToColour[3] = alphaToColour[8] = alphaToColour[13] = 1f;
                WYR.colorMatrix(copy.buffer, copy.whole(), alphaToColour, false);
                alpha = shown(copy.image, width, height);
            }
            int[] out = new int[width * height];
            for (int j = 0; j < height; ++j) {
                for (int i = 0; i < width; ++i) {
                    int shownAt = (height - 1 - j) * width + i; // memory row 0 is the bottom row
                    out[j * width + i] = (alpha[shownAt] & 0xFF) << 24 | (rgb[shownAt] & 0xFFFFFF);
                }
            }
            return out;
        }

        @Override
        public void close() {
            WYR.deleteNativeImage(image);
            WYR.deleteDataBuffer(buffer);
        }
    }

    private static int argb(int a, int r, int g, int b) {
        return a << 24 | r << 16 | g << 8 | b;
    }

    private static int channel(int v, int k) {
        return (v >>> (8 * k)) & 0xFF;
    }

    /** Every (alpha, colour) pair, the colour in red, its complement in green, a third in blue. */
    private static int[] everyPair() {
        int[] p = new int[65536];
        for (int a = 0; a < 256; ++a) {
            for (int c = 0; c < 256; ++c) p[a * 256 + c] = argb(a, c, 255 - c, (c * 7) & 0xFF);
        }
        return p;
    }

    private static int[] viaColorModel(ColorModel cm, int[] pixels, boolean premultiply) {
        WritableRaster r = cm.createCompatibleWritableRaster(256, 256);
        r.setDataElements(0, 0, 256, 256, pixels.clone());
        cm.coerceData(r, premultiply);
        return (int[]) r.getDataElements(0, 0, 256, 256, null);
    }

    @Test
    void premultiplyMatchesColorModelExactly() {
        int[] pixels = everyPair();
        int[] ours = pixels.clone();
        WYR.coerceData(ours, new int[] {0, 0, 256, 256, 256, 256}, true);
        int[] java = viaColorModel(ColorModel.getRGBdefault(), pixels, true);
        // Alpha 0: ColorModel keeps the alpha byte and zeroes the colour; so do we.
        assertArrayEquals(java, ours);
    }

    /**
     * Un-premultiplying every valid premultiplied pair (colour at most alpha):
     * where c * 255 / a is exactly some n + 1/2 the result depends on rounding
     * error alone - divTable computes c * (255 / a) + 0.5 in double, with 255 / a
     * already rounded, ColorModel c * (255f / a) + 0.5f in float - so either may
     * give n or n + 1 there. Everywhere else the bytes agree.
     */
    @Test
    void unpremultiplyMatchesColorModelExceptAtExactHalves() {
        ColorModel pre = ColorModel.getRGBdefault().coerceData(ColorModel.getRGBdefault().createCompatibleWritableRaster(1, 1), true);
        int[] pixels = new int[65536];
        for (int a = 0; a < 256; ++a) {
            for (int c = 0; c < 256; ++c) {
                int v = Math.min(c, a);
                pixels[a * 256 + c] = argb(a, v, a - v, v / 2);
            }
        }
        int[] ours = pixels.clone();
        WYR.coerceData(ours, new int[] {0, 0, 256, 256, 256, 256}, false);
        int[] java = viaColorModel(pre, pixels, false);
        int halves = 0;
        for (int i = 0; i < pixels.length; ++i) {
            int a = pixels[i] >>> 24;
            for (int k = 0; k < 4; ++k) {
                int o = channel(ours[i], k), j = channel(java[i], k);
                if (o == j) continue;
                int c = channel(pixels[i], k);
                boolean exactHalf = k < 3 && a > 0 && (2 * 255 * c) % (2 * a) == a;
                assertTrue(exactHalf && Math.abs(o - j) == 1,
                        String.format("alpha %d colour %d: ours %d, ColorModel %d", a, c, o, j));
                ++halves;
            }
        }
        assertTrue(halves < pixels.length * 3 / 10, "differences at exact halves only, but not most of them: " + halves);
    }

    private static int[] samplePixels(int n, boolean opaqueAlpha) {
        java.util.Random rnd = new java.util.Random(42);
        int[] p = new int[n];
        for (int i = 0; i < n; ++i) {
            p[i] = rnd.nextInt();
            if (opaqueAlpha) p[i] |= 0xFF000000;
            else if ((p[i] >>> 24) == 0) p[i] |= 0x01000000;
        }
        return p;
    }

    @Test
    void transColorMatchesLookupOp() {
        int n = 32 * 32;
        int[] pixels = samplePixels(n, false);
        byte[][] tables = new byte[4][256];
        for (int i = 0; i < 256; ++i) {
            tables[0][i] = (byte) (255 - i);
            tables[1][i] = (byte) (i * i / 255);
            tables[2][i] = (byte) ((i * 3) & 0xFF);
            tables[3][i] = (byte) Math.max(1, i / 2);
        }
        try (Store s = new Store(32, 32, 0)) {
            s.put(pixels);
            WYR.transColor(s.buffer, s.whole(), tables[0], tables[1], tables[2], tables[3], false);
            BufferedImage img = new BufferedImage(n, 1, BufferedImage.TYPE_INT_ARGB);
            img.setRGB(0, 0, n, 1, pixels, 0, n);
            BufferedImage out = new LookupOp(new ByteLookupTable(0, tables), null).filter(img, null);
            assertArrayEquals(out.getRGB(0, 0, n, 1, null, 0, n), s.get());
        }
    }

    /**
     * The diagonal of the colour matrix against RescaleOp. RescaleOp truncates
     * v * scale + offset in float; the matrix floors the same sum in 16.16
     * fixed point, whose coefficients are off by up to 2^-17 each, so the two
     * may differ by 1 only where the exact sum lies within about 255 * 2^-17
     * (2e-3) of an integer - for these scales, at multiples of 10 or 20.
     */
    @Test
    void colourMatrixDiagonalMatchesRescaleOp() {
        float[] scales = {1.3f, 0.7f, 0.45f, 1f};
        float[] offsets = {12f, -5f, 30f, 0f};
        int n = 64 * 16;
        int[] pixels = samplePixels(n, true);
        for (int i = 0; i < 256; ++i) pixels[i] = argb(255, i, i, i);
        float[] m = new float[20];
        m[0] = scales[0];
        m[4] = offsets[0];
        m[6] = scales[1];
        m[9] = offsets[1];
        m[12] = scales[2];
        m[14] = offsets[2];
        m[18] = 1f;
        try (Store s = new Store(64, 16, 0)) {
            s.put(pixels);
            WYR.colorMatrix(s.buffer, s.whole(), m, false);
            int[] ours = s.get();
            BufferedImage img = new BufferedImage(n, 1, BufferedImage.TYPE_INT_ARGB);
            img.setRGB(0, 0, n, 1, pixels, 0, n);
            int[] java = new RescaleOp(scales, offsets, null).filter(img, null).getRGB(0, 0, n, 1, null, 0, n);
            int undecided = 0;
            for (int i = 0; i < n; ++i) {
                for (int band = 0; band < 3; ++band) {
                    int k = 2 - band; // band 0 is red, channel 2
                    int o = channel(ours[i], k), j = channel(java[i], k);
                    if (o == j) continue;
                    double exact = channel(pixels[i], k) * (double) scales[band] + offsets[band];
                    assertTrue(Math.abs(exact - Math.rint(exact)) < 2e-3 && Math.abs(o - j) == 1,
                            String.format("pixel %08x band %d: ours %d, RescaleOp %d", pixels[i], band, o, j));
                    ++undecided;
                }
                assertEquals(pixels[i] >>> 24, ours[i] >>> 24);
            }
            assertTrue(undecided < n * 3 / 4, "most bytes agree: " + undecided + " differ");
        }
    }

    private static ColorModel linearModel() {
        return new ComponentColorModel(ColorSpace.getInstance(ColorSpace.CS_LINEAR_RGB), false, false,
                java.awt.Transparency.OPAQUE, DataBuffer.TYPE_BYTE);
    }

    /** Largest per-channel difference of applyLut from ColorConvertOp over a grey ramp, both directions. */
    static final int SRGB_TOLERANCE = 1;

    @Test
    void applyLutMatchesColorConvertOp() {
        int[] ramp = new int[256];
        for (int i = 0; i < 256; ++i) ramp[i] = argb(255, i, i, i);
        ColorSpace srgb = ColorSpace.getInstance(ColorSpace.CS_sRGB);
        ColorSpace linear = ColorSpace.getInstance(ColorSpace.CS_LINEAR_RGB);
        try (Store s = new Store(256, 1, 0)) {
            s.put(ramp);
            WYR.applyLut(s.buffer, s.whole(), false, false);
            int[] ours = s.get();
            BufferedImage img = new BufferedImage(256, 1, BufferedImage.TYPE_INT_ARGB);
            img.setRGB(0, 0, 256, 1, ramp, 0, 256);
            ColorModel lm = linearModel();
            BufferedImage lin = new BufferedImage(lm, lm.createCompatibleWritableRaster(256, 1), false, null);
            new ColorConvertOp(srgb, linear, null).filter(img, lin);
            int worst = 0;
            for (int i = 0; i < 256; ++i) {
                int j = lin.getRaster().getSample(i, 0, 0);
                worst = Math.max(worst, Math.abs(j - channel(ours[i], 2)));
            }
            assertTrue(worst <= SRGB_TOLERANCE, "to linear: worst difference " + worst);

            // And back: linear values i to sRGB.
            WritableRaster lr = lm.createCompatibleWritableRaster(256, 1);
            for (int i = 0; i < 256; ++i) for (int b = 0; b < 3; ++b) lr.setSample(i, 0, b, i);
            BufferedImage back = new BufferedImage(256, 1, BufferedImage.TYPE_INT_ARGB);
            new ColorConvertOp(linear, srgb, null).filter(new BufferedImage(lm, lr, false, null), back);
            s.put(ramp);
            WYR.applyLut(s.buffer, s.whole(), true, false);
            ours = s.get();
            worst = 0;
            for (int i = 0; i < 256; ++i) worst = Math.max(worst, Math.abs(channel(back.getRGB(i, 0), 2) - channel(ours[i], 2)));
            assertTrue(worst <= SRGB_TOLERANCE, "to sRGB: worst difference " + worst);
        }
    }

    @Test
    void composeByteCasesThroughTheJvm() {
        try (Store src = new Store(4, 1, argb(128, 0, 0, 64)); Store dst = new Store(4, 1, 0xFFFFFFFF)) {
            WYR.compose(3, src.buffer, dst.buffer, src.whole(), dst.whole());
            assertEquals(argb(255, 127, 127, 191), dst.get()[0]);
            src.put(new int[] {argb(200, 100, 50, 10), argb(0, 0, 0, 0), argb(255, 1, 2, 3), argb(128, 128, 0, 64)});
            dst.put(new int[] {argb(100, 50, 0, 90), argb(255, 255, 255, 255), argb(2, 2, 2, 2), argb(128, 0, 128, 64)});
            int[] s = src.get(), d = dst.get();
            WYR.compose(src.buffer, dst.buffer, src.whole(), dst.whole(), new float[] {0, 0.5f, 0.5f, 0});
            int[] avg = dst.get();
            for (int i = 0; i < 4; ++i) {
                for (int k = 0; k < 4; ++k) {
                    int want = Math.round(channel(s[i], k) * 128 / 255f) + Math.round(channel(d[i], k) * 128 / 255f);
                    assertEquals(Math.min(255, want), channel(avg[i], k), "pixel " + i + " channel " + k);
                }
            }
            WYR.compose(src.buffer, dst.buffer, src.whole(), dst.whole(), new float[] {0, 1, 0, 0});
            assertArrayEquals(s, dst.get());
        }
    }

    /** Hostile arguments, each a quiet no-op; -Xcheck:jni watches every pin. */
    @Test
    void hostileArgumentsChangeNothing() {
        try (Store a = new Store(8, 8, 0x80402010); Store b = new Store(8, 8, 0xFF112233)) {
            WYR.setData(a.buffer, new int[] {0, 0, 1, 1, 8, 8}, 0x80402011); // give it memory
            int[] before = a.get();
            int[][] regions = {null, {}, {0, 0, 8, 8, 8}, {-1, 0, 1, 1, 8, 8}, {4, 0, 5, 1, 8, 8}, {0, 7, 1, 2, 8, 8},
                {Integer.MAX_VALUE, Integer.MAX_VALUE, Integer.MAX_VALUE, Integer.MAX_VALUE, Integer.MAX_VALUE, 8},
                {0, 65536, 1, 1, 65536, 8}, {0, 0, 0, 0, 8, 8}};
            float[] matrix = new float[20];
            byte[] table = new byte[256];
            int[] w = a.whole();
            for (int[] r : regions) {
                WYR.coerceData(a.buffer, r, true);
                WYR.coerceData(new int[10], r, true);
                WYR.copyData(b.buffer, a.buffer, r, w);
                WYR.copyData(b.buffer, a.buffer, w, r);
                WYR.setData(a.buffer, r, 0);
                WYR.colorMatrix(a.buffer, r, matrix, false);
                WYR.transColor(a.buffer, r, table, table, table, table, true);
                WYR.applyLut(a.buffer, r, true, true);
                WYR.filterAlpha(a.buffer, r);
                WYR.compose(3, b.buffer, a.buffer, w, r);
                WYR.compose(b.buffer, a.buffer, r, w, new float[] {0, 1, 0, 0});
            }
            for (int h : new int[] {0, -1, a.image, 12345678}) {
                WYR.coerceData(h, w, true);
                WYR.setData(h, new int[] {0, 0, 1, 1, 8, 8}, 0);
                WYR.filterAlpha(h, w);
                WYR.compose(3, h, a.buffer, w, w);
                WYR.compose(h, a.buffer, w, w, new float[] {0, 1, 0, 0});
                WYR.copyData(h, a.buffer, w, w);
            }
            WYR.colorMatrix(a.buffer, w, new float[19], false);
            WYR.colorMatrix(a.buffer, w, null, false);
            WYR.transColor(a.buffer, w, new byte[255], null, null, null, false);
            WYR.compose(b.buffer, a.buffer, w, w, new float[3]);
            WYR.compose(b.buffer, a.buffer, w, w, null);
            WYR.compose(3, a.buffer, a.buffer, w, w);
            WYR.copyData(a.buffer, a.buffer, w, w);
            WYR.coerceData((int[]) null, w, true);
            assertArrayEquals(before, a.get());
            // Hostile numbers are defined: NaN and huge weights and matrices.
            WYR.compose(b.buffer, a.buffer, w, w, new float[] {Float.NaN, 2, -1, 1e30f});
            assertEquals(0xFFFFFFFF, a.get()[0]);
            float[] huge = new float[20];
            java.util.Arrays.fill(huge, 1e9f);
            huge[1] = Float.NaN;
            WYR.colorMatrix(a.buffer, w, huge, true);
            assertEquals(0xFFFFFFFF, a.get()[5]);
            for (int rule : new int[] {0, 27, Integer.MIN_VALUE, Integer.MAX_VALUE}) WYR.compose(rule, b.buffer, a.buffer, w, w);
            assertArrayEquals(b.get(), a.get());
        }
    }
}
