package com.brenk.wyr;

import static org.junit.jupiter.api.Assertions.assertTrue;

import com.brenk.wyr.internal.WYR;
import com.brenk.wyr.platform.MemoryDC;
import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.geom.AffineTransform;
import java.awt.geom.NoninvertibleTransformException;
import java.awt.geom.Point2D;
import java.awt.image.BufferedImage;
import java.util.Random;
import org.junit.jupiter.api.Test;

/**
 * Images drawn through a transform, compared with Java2D drawing the same
 * image with the same matrix into TYPE_INT_ARGB_PRE. Java2D's image edges
 * are aliased, so only pixels at least two pixels inside the image's outline
 * are compared; both draw over opaque white.
 */
class ImageOracleTest {
    private static final int SIZE = 72;
    private static final int W = 26;
    private static final int H = 20;
    private static final int HINT_INTERPOLATION = 0xF800;

    /** A smooth picture with some sharp edges: random colours blurred, plus a few hard stripes. */
    private static int[] picture(long seed, boolean translucent) {
        Random r = new Random(seed);
        int[] p = new int[W * H];
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                int red = (x * 255) / (W - 1);
                int green = (y * 255) / (H - 1);
                int blue = r.nextInt(256);
                if (x % 7 == 3) red = 255 - red;
                int a = translucent ? 64 + r.nextInt(192) : 255;
                p[y * W + x] = a << 24 | red << 16 | green << 8 | blue;
            }
        }
        return p;
    }

    private static BufferedImage java2dDraw(int[] argb, AffineTransform m, Object interpolation) {
        BufferedImage src = new BufferedImage(W, H, BufferedImage.TYPE_INT_ARGB);
        src.setRGB(0, 0, W, H, argb, 0, W);
        BufferedImage dst = new BufferedImage(SIZE, SIZE, BufferedImage.TYPE_INT_ARGB_PRE);
        Graphics2D g = dst.createGraphics();
        g.setColor(Color.WHITE);
        g.fillRect(0, 0, SIZE, SIZE);
        g.setRenderingHint(RenderingHints.KEY_INTERPOLATION, interpolation);
        g.drawImage(src, m, null);
        g.dispose();
        return dst;
    }

    private static int[] wyrDraw(int[] argb, AffineTransform m, int hint) {
        int buffer = WYR.createDataBuffer(SIZE, SIZE, 0xFFFFFFFF);
        int image = WYR.createNativeImage(buffer);
        int g = WYR.createGraphics(image);
        try {
            WYR.setPaint(g, 0xFFFFFFFF);
            WYR.fillRect(g, 0, 0, SIZE, SIZE);
            WYR.setHintValue(g, HINT_INTERPOLATION, hint);
            double[] t = new double[6];
            m.getMatrix(t); // m00 m10 m01 m11 m02 m12: sx shy shx sy tx ty
            int[] info = {0, W, H, 32, 4 * W, 0, 2};
            WYR.drawAWTImage(g, info, t, argb);
            try (MemoryDC dc = new MemoryDC(SIZE, SIZE)) {
                WYR.SetDIBitsToDevice(dc.hdc, image, 0, 0, SIZE, SIZE, 0, 0);
                return dc.pixels();
            }
        } finally {
            WYR.deleteGraphics(g);
            WYR.deleteNativeImage(image);
            WYR.deleteDataBuffer(buffer);
        }
    }

    /** Whether the device pixel's 5x5 neighbourhood lies inside the image. */
    private static boolean deepInside(AffineTransform inverse, int x, int y) {
        for (int dy = -2; dy <= 2; dy += 4) {
            for (int dx = -2; dx <= 2; dx += 4) {
                Point2D p = inverse.transform(new Point2D.Double(x + 0.5 + dx, y + 0.5 + dy), null);
                if (p.getX() < 0 || p.getY() < 0 || p.getX() > W || p.getY() > H) return false;
            }
        }
        return true;
    }

    private record Difference(int compared, int differing, int largest, double mean) {}

    private static Difference compare(int[] argb, AffineTransform m, Object interpolation, int hint)
            throws NoninvertibleTransformException {
        BufferedImage expected = java2dDraw(argb, m, interpolation);
        int[] got = wyrDraw(argb, m, hint);
        AffineTransform inverse = m.createInverse();
        int compared = 0, differing = 0, largest = 0;
        long sum = 0;
        for (int y = 0; y < SIZE; ++y) {
            for (int x = 0; x < SIZE; ++x) {
                if (!deepInside(inverse, x, y)) continue;
                int e = expected.getRGB(x, y), a = got[y * SIZE + x];
                int d = 0;
                for (int shift = 0; shift <= 16; shift += 8) {
                    int c = Math.abs(((e >> shift) & 0xFF) - ((a >> shift) & 0xFF));
                    d = Math.max(d, c);
                    sum += c;
                }
                ++compared;
                if (d > 0) ++differing;
                largest = Math.max(largest, d);
            }
        }
        return new Difference(compared, differing, largest, sum / (3.0 * Math.max(compared, 1)));
    }

    private static AffineTransform[] matrices() {
        AffineTransform rotated = new AffineTransform();
        rotated.translate(30, 4);
        rotated.rotate(Math.toRadians(17));
        rotated.scale(1.3, 1.3);
        // No pixel centre maps exactly onto a pixel boundary: nearest has no ties.
        AffineTransform magnified = AffineTransform.getScaleInstance(2.5, 2.35);
        magnified.preConcatenate(AffineTransform.getTranslateInstance(3.25, 5.37));
        AffineTransform sheared = new AffineTransform(1.1, 0.3, -0.45, 1.6, 14.3, 2.7);
        AffineTransform shrunk = new AffineTransform(0.8, 0, 0, 0.9, 20.4, 30.13);
        return new AffineTransform[] {rotated, magnified, sheared, shrunk};
    }

    /**
     * Nearest neighbour picks the same source pixel except where a sample
     * point falls within rounding of a pixel boundary: AGG computes it in 1/256
     * pixel, Java2D in its own fixed point. Such pixels show a neighbour's
     * colour (measured: at most 3 of about 700 compared pixels); one percent
     * is allowed. Every other pixel matches exactly, translucent ones too.
     */
    @Test
    void nearestMatchesJava2D() throws Exception {
        for (boolean translucent : new boolean[] {false, true}) {
            for (AffineTransform m : matrices()) {
                Difference d = compare(picture(7, translucent), m, RenderingHints.VALUE_INTERPOLATION_NEAREST_NEIGHBOR, 0);
                assertTrue(d.compared > 150, "compared " + d.compared);
                assertTrue(d.differing * 100 <= d.compared, m + " translucent " + translucent + ": " + d);
            }
        }
    }

    /**
     * Bilinear: both weigh the four neighbours by the sample's fractions; AGG
     * rounds the fractions to 1/256 pixel, Java2D has its own fixed point;
     * measured on this picture: at most 2 levels, 0.13 on average. Allowed:
     * 3 levels, 0.25 on average.
     */
    @Test
    void bilinearMatchesJava2D() throws Exception {
        for (AffineTransform m : matrices()) {
            Difference d = compare(picture(11, false), m, RenderingHints.VALUE_INTERPOLATION_BILINEAR, 1);
            assertTrue(d.compared > 150, "compared " + d.compared);
            assertTrue(d.largest <= 3 && d.mean < 0.25, m + ": " + d);
        }
    }

    /**
     * Java2D's bicubic is the Catmull-Rom kernel (a = -0.5), hint 10 here.
     * AGG's table holds the kernel in 1/256 steps with 14-bit weights; the
     * kernel's negative lobes make sharp edges overshoot, clamped the same
     * way by both. Measured: at most 4 levels, under 0.5 on average.
     * Allowed: 5 levels, 0.6 on average.
     */
    @Test
    void catmullRomMatchesJava2DBicubic() throws Exception {
        for (AffineTransform m : matrices()) {
            Difference d = compare(picture(13, false), m, RenderingHints.VALUE_INTERPOLATION_BICUBIC, 10);
            assertTrue(d.compared > 150, "compared " + d.compared);
            assertTrue(d.largest <= 5 && d.mean < 0.6, m + ": " + d);
        }
    }
}
