package com.brenk.wyr;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.brenk.wyr.internal.WYR;
import com.brenk.wyr.platform.MemoryDC;
import java.awt.image.BufferedImage;
import java.awt.image.ConvolveOp;
import java.awt.image.DataBufferInt;
import java.awt.image.Kernel;
import java.util.Random;
import org.junit.jupiter.api.Test;

/**
 * gaussianBlur on the JVM: the kernel form against java.awt.image.ConvolveOp
 * with the same normalised kernel, the boxes' arithmetic on a uniform
 * region, and hostile arguments.
 */
class GaussianBlurTest {
    private static final int W = 64;
    private static final int H = 48;

    /** An opaque buffer of random colours, its pixels known, read back through a memory DC. */
    private static final class Picture implements AutoCloseable {
        final int buffer = WYR.createDataBuffer(W, H, 0xFF000000);
        final int image = WYR.createNativeImage(buffer);
        final int g = WYR.createGraphics(image);
        /** Top-down 0xFFRRGGBB. */
        final int[] argb = new int[W * H];

        Picture(long seed) {
            Random random = new Random(seed);
            for (int y = 0; y < H; y++) {
                for (int x = 0; x < W; x++) {
                    int c = 0xFF000000 | random.nextInt(1 << 24);
                    argb[y * W + x] = c;
                    WYR.setPaint(g, c);
                    WYR.fillRect(g, x, y, 1, 1);
                }
            }
            assertArrayEquals(rgb(argb), shown(), "the picture is drawn as given");
        }

        Picture(int uniformArgb) {
            WYR.setPaint(g, uniformArgb);
            WYR.fillRect(g, 0, 0, W, H);
        }

        int[] shown() {
            try (MemoryDC dc = new MemoryDC(W, H)) {
                dc.fill(0);
                WYR.SetDIBitsToDevice(dc.hdc, image, 0, 0, W, H, 0, 0);
                return dc.pixels();
            }
        }

        @Override
        public void close() {
            WYR.deleteGraphics(g);
            WYR.deleteNativeImage(image);
            WYR.deleteDataBuffer(buffer);
        }
    }

    private static int[] rgb(int[] argb) {
        int[] p = argb.clone();
        for (int i = 0; i < p.length; i++) p[i] &= 0xFFFFFF;
        return p;
    }

    private static final int[] WHOLE = {0, 0, W, H, W, H};

    /** The radius: half-weights and whole weights summed until they reach 0.499. */
    private static int radius(double sigma) {
        double a = 0.5 * gaussian(0, sigma);
        if (a >= 0.499) return 0;
        int count = 0;
        for (int k = 0; ; k++) {
            a += gaussian(k, sigma);
            count++;
            if (a >= 0.499) return count;
        }
    }

    private static double gaussian(double k, double sigma) {
        return Math.pow(2.718281828459045, -(k * k) / (2 * sigma * sigma)) / (sigma * Math.sqrt(2 * Math.PI));
    }

    /** The sampled kernel in float, normalised to sum 1. */
    private static float[] kernel(double sigma) {
        int n = 2 * radius(sigma) + 1;
        float[] w = new float[n];
        float sum = 0;
        for (int j = 0; j < n; j++) {
            w[j] = (float) gaussian(j - n / 2, sigma);
            sum += w[j];
        }
        for (int j = 0; j < n; j++) w[j] = w[j] * 65536f * (1f / sum) / 65536f;
        return w;
    }

    /** Two ConvolveOp passes (rows, then columns) that leave the edges alone, on premultiplied ints. */
    private static int[] convolved(int[] argb, double sigmaX, double sigmaY) {
        BufferedImage image = new BufferedImage(W, H, BufferedImage.TYPE_INT_ARGB_PRE);
        System.arraycopy(argb, 0, ((DataBufferInt) image.getRaster().getDataBuffer()).getData(), 0, argb.length);
        float[] kx = kernel(sigmaX), ky = kernel(sigmaY);
        BufferedImage rows = new ConvolveOp(new Kernel(kx.length, 1, kx), ConvolveOp.EDGE_NO_OP, null).filter(image, null);
        BufferedImage both = new ConvolveOp(new Kernel(1, ky.length, ky), ConvolveOp.EDGE_NO_OP, null).filter(rows, null);
        int[] out = new int[W * H];
        System.arraycopy(((DataBufferInt) both.getRaster().getDataBuffer()).getData(), 0, out, 0, out.length);
        return out;
    }

    /**
     * The kernel form is the same convolution in 16.16 fixed point, truncated
     * after each pass: per pass at most one level from a rounding oracle, so
     * at most two after both.
     */
    @Test
    void kernelFormMatchesConvolveOpWithTheSameKernel() {
        double[][] cases = {{1, 1, 0}, {1.5, 1.5, 0}, {1.9, 1.9, 0}, {1, 1.9, 0}, {2, 2, 1}, {3, 3, 1}, {6, 2.5, 1}};
        for (double[] c : cases) {
            try (Picture p = new Picture((long) (c[0] * 100 + c[1]))) {
                WYR.gaussianBlur(p.buffer, WHOLE, c[0], c[1], c[2] == 1);
                int[] ours = p.shown();
                int[] oracle = rgb(convolved(p.argb, c[0], c[1]));
                int worst = 0;
                long total = 0;
                for (int i = 0; i < ours.length; i++) {
                    for (int shift = 0; shift < 24; shift += 8) {
                        int d = ((ours[i] >> shift) & 0xFF) - ((oracle[i] >> shift) & 0xFF);
                        worst = Math.max(worst, Math.abs(d));
                        total += Math.abs(d);
                    }
                }
                String what = "sigma " + c[0] + " x " + c[1] + (c[2] == 1 ? " exact" : "");
                assertTrue(worst <= 2, what + ": worst difference " + worst);
                assertTrue(total < ours.length * 3L, what + ": mean difference " + total / (3.0 * ours.length));
                assertNotEquals(0, diff(ours, rgb(p.argb)), what + " blurs");
            }
        }
    }

    private static int diff(int[] a, int[] b) {
        int n = 0;
        for (int i = 0; i < a.length; i++) n += a[i] != b[i] ? 1 : 0;
        return n;
    }

    /** Boxes of sizes 6, 6 and 7 each take a level off a uniform region (sigma 3): 200 becomes 194 per direction. */
    @Test
    void boxesTruncateAUniformRegionByOneLevelPerBox() {
        try (Picture p = new Picture(0xFFC8C8C8)) {
            WYR.gaussianBlur(p.buffer, WHOLE, 3, 0, false);
            assertEquals(0xC5C5C5, p.shown()[(H / 2) * W + W / 2]); // 6 is not a power of two, nor is 7
            WYR.gaussianBlur(p.buffer, WHOLE, 0, 3, false);
            assertEquals(0xC2C2C2, p.shown()[(H / 2) * W + W / 2]);
            assertEquals(0xC5C5C5, p.shown()[(H / 2) * W + 2], "vertical boxes alone take every column");
        }
        try (Picture p = new Picture(0xFFC8C8C8)) {
            WYR.gaussianBlur(p.buffer, WHOLE, 3, 3, false);
            int[] shown = p.shown();
            assertEquals(0xC2C2C2, shown[(H / 2) * W + W / 2]);
            assertEquals(0xC8C8C8, shown[(H / 2) * W + 2], "after horizontal boxes the margin columns are skipped");
        }
    }

    @Test
    void hostileArgumentsChangeNothing() {
        try (Picture p = new Picture(7L)) {
            int[] before = p.shown();
            WYR.gaussianBlur(0, WHOLE, 3, 3, false);
            WYR.gaussianBlur(p.image, WHOLE, 3, 3, false);
            WYR.gaussianBlur(p.g, WHOLE, 3, 3, false);
            WYR.gaussianBlur(p.buffer, null, 3, 3, false);
            WYR.gaussianBlur(p.buffer, new int[] {0, 0, W, H, W}, 3, 3, false);
            WYR.gaussianBlur(p.buffer, new int[] {0, 0, W + 1, H, W + 1, H}, 3, 3, false);
            WYR.gaussianBlur(p.buffer, new int[] {0, 1, W, H, W, H}, 3, 3, false);
            WYR.gaussianBlur(p.buffer, new int[] {-1, 0, 4, 4, W, H}, 3, 3, false);
            WYR.gaussianBlur(p.buffer, new int[] {Integer.MAX_VALUE, Integer.MAX_VALUE, 4, 4, W, H}, 3, 3, false);
            WYR.gaussianBlur(p.buffer, new int[] {5, 5, 1, 1, W, H}, 2, 2, false);
            WYR.gaussianBlur(p.buffer, new int[] {5, 5, 3, 3, W, H}, 2, 2, false);
            for (double s : new double[] {Double.NaN, -1, -0.0, 0, Double.POSITIVE_INFINITY, Double.NEGATIVE_INFINITY,
                    1e300, 1e16, Double.MAX_VALUE}) {
                WYR.gaussianBlur(p.buffer, WHOLE, s, s, false);
                WYR.gaussianBlur(p.buffer, WHOLE, s, s, true);
            }
            WYR.gaussianBlur(p.buffer, WHOLE, 1e6, 1e6, true);
            assertArrayEquals(before, p.shown());
            WYR.gaussianBlur(p.buffer, WHOLE, Double.NaN, 2, false);
            assertNotEquals(0, diff(before, p.shown()), "the other direction still blurs");
        }
        int deleted = WYR.createDataBuffer(4, 4, 0);
        WYR.deleteDataBuffer(deleted);
        WYR.gaussianBlur(deleted, new int[] {0, 0, 4, 4, 4, 4}, 3, 3, false);
    }
}
