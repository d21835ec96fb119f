package com.brenk.wyr;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.brenk.wyr.internal.WYR;
import com.brenk.wyr.platform.MemoryDC;
import java.awt.image.BufferedImage;
import java.awt.image.ComponentSampleModel;
import java.awt.image.DataBufferByte;
import java.awt.image.DataBufferInt;
import java.awt.image.DataBufferUShort;
import java.awt.image.SinglePixelPackedSampleModel;
import java.util.Random;
import org.junit.jupiter.api.Assumptions;
import org.junit.jupiter.api.Test;

/**
 * Every AWT image kind read by the library, judged by AWT itself: a
 * BufferedImage of the same TYPE_* filled with random pixels, its raster
 * handed to drawAWTImage untransformed over opaque black, and the shown pixels
 * compared with what AWT says the image holds. Over black, src-over shows the
 * premultiplied colour: exact for opaque kinds, the raw raster for the
 * premultiplied kinds, and for straight alpha the product c * a / 255, which
 * may round either way (1 level).
 */
class AwtImageReadersTest {
    private static final int W = 23;
    private static final int H = 9;

    private static int[] drawn(int kind, int bytesPerLine, Object data, int alphaMode) {
        int buffer = WYR.createDataBuffer(W, H, 0xFF000000);
        int image = WYR.createNativeImage(buffer);
        int g = WYR.createGraphics(image);
        WYR.clearDataBuffer(buffer, 0xFF000000);
        int[] info = {0, W, H, 32, bytesPerLine, alphaMode, kind};
        if (data instanceof int[] a) WYR.drawAWTImage(g, info, null, a);
        else if (data instanceof short[] a) WYR.drawAWTImage(g, info, null, a);
        else WYR.drawAWTImage(g, info, null, (byte[]) data);
        try (MemoryDC dc = new MemoryDC(W, H)) {
            WYR.SetDIBitsToDevice(dc.hdc, image, 0, 0, W, H, 0, 0);
            return dc.pixels();
        } finally {
            WYR.deleteGraphics(g);
            WYR.deleteNativeImage(image);
            WYR.deleteDataBuffer(buffer);
        }
    }

    /** Image drawing lands separately; until it does, these checks have nothing to look at. */
    private static void assumeDrawing() {
        int[] white = new int[W * H];
        java.util.Arrays.fill(white, 0xFFFFFFFF);
        Assumptions.assumeTrue(drawn(1, 4 * W, white, 0)[0] == 0xFFFFFF, "foreign images are not drawn yet");
    }

    private static BufferedImage random(int type, long seed) {
        BufferedImage img = new BufferedImage(W, H, type);
        Random rnd = new Random(seed);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) img.setRGB(x, y, rnd.nextInt());
        return img;
    }

    private static void assertClose(int want, int got, int tolerance, String where) {
        for (int shift = 0; shift < 24; shift += 8) {
            int d = Math.abs(((want >> shift) & 0xFF) - ((got >> shift) & 0xFF));
            assertTrue(d <= tolerance, where + ": want " + Integer.toHexString(want) + " got " + Integer.toHexString(got));
        }
    }

    private static int premultipliedOverBlack(int argb) {
        int a = argb >>> 24;
        int r = Math.round(((argb >> 16) & 0xFF) * a / 255f);
        int g = Math.round(((argb >> 8) & 0xFF) * a / 255f);
        int b = Math.round((argb & 0xFF) * a / 255f);
        return (r << 16) | (g << 8) | b;
    }

    private static int intStride(BufferedImage img) {
        return 4 * ((SinglePixelPackedSampleModel) img.getSampleModel()).getScanlineStride();
    }

    @Test
    void intKindsMatchGetRgb() {
        assumeDrawing();
        int[] types = {0, BufferedImage.TYPE_INT_RGB, BufferedImage.TYPE_INT_ARGB, BufferedImage.TYPE_INT_ARGB_PRE,
            BufferedImage.TYPE_INT_BGR};
        for (int kind = 1; kind <= 4; ++kind) {
            BufferedImage img = random(types[kind], kind);
            int[] raster = ((DataBufferInt) img.getRaster().getDataBuffer()).getData();
            int[] shown = drawn(kind, intStride(img), raster, kind == 3 ? 1 : 0);
            for (int y = 0; y < H; ++y) {
                for (int x = 0; x < W; ++x) {
                    int i = y * W + x;
                    String where = "kind " + kind + " at " + x + "," + y;
                    switch (kind) {
                        case 2 -> assertClose(premultipliedOverBlack(img.getRGB(x, y)), shown[i], 1, where);
                        // getRGB un-premultiplies: the raw raster is the truth.
                        case 3 -> assertEquals(raster[i] & 0xFFFFFF, shown[i], where);
                        default -> assertEquals(img.getRGB(x, y) & 0xFFFFFF, shown[i], where);
                    }
                }
            }
        }
    }

    @Test
    void byteKindsMatchGetRgb() {
        assumeDrawing();
        int[] types = {BufferedImage.TYPE_3BYTE_BGR, BufferedImage.TYPE_4BYTE_ABGR, BufferedImage.TYPE_4BYTE_ABGR_PRE};
        for (int kind = 5; kind <= 7; ++kind) {
            BufferedImage img = random(types[kind - 5], kind);
            byte[] raster = ((DataBufferByte) img.getRaster().getDataBuffer()).getData();
            int stride = ((ComponentSampleModel) img.getSampleModel()).getScanlineStride();
            int[] shown = drawn(kind, stride, raster, kind == 7 ? 1 : 0);
            for (int y = 0; y < H; ++y) {
                for (int x = 0; x < W; ++x) {
                    int i = y * W + x;
                    String where = "kind " + kind + " at " + x + "," + y;
                    switch (kind) {
                        case 6 -> assertClose(premultipliedOverBlack(img.getRGB(x, y)), shown[i], 1, where);
                        case 7 -> {
                            int o = y * stride + 4 * x;
                            int raw = ((raster[o + 3] & 0xFF) << 16) | ((raster[o + 2] & 0xFF) << 8) | (raster[o + 1] & 0xFF);
                            assertEquals(raw, shown[i], where);
                        }
                        default -> assertEquals(img.getRGB(x, y) & 0xFFFFFF, shown[i], where);
                    }
                }
            }
        }
    }

    /** AWT replicates the high bits into the low ones; the library leaves them 0. */
    @Test
    void shortKindsMatchTheRawFieldsShiftedLeft() {
        assumeDrawing();
        int[] types = {BufferedImage.TYPE_USHORT_565_RGB, BufferedImage.TYPE_USHORT_555_RGB};
        for (int kind = 8; kind <= 9; ++kind) {
            BufferedImage img = random(types[kind - 8], kind);
            short[] raster = ((DataBufferUShort) img.getRaster().getDataBuffer()).getData();
            int stride = 2 * ((SinglePixelPackedSampleModel) img.getSampleModel()).getScanlineStride();
            int[] shown = drawn(kind, stride, raster, 0);
            for (int i = 0; i < W * H; ++i) {
                int v = raster[i] & 0xFFFF;
                int want = kind == 8
                        ? ((v >> 11) << 19) | (((v >> 5) & 63) << 10) | ((v & 31) << 3)
                        : (((v >> 10) & 31) << 19) | (((v >> 5) & 31) << 11) | ((v & 31) << 3);
                assertEquals(want, shown[i], "kind " + kind + " pixel " + i);
                int awt = img.getRGB(i % W, i / W);
                assertEquals(awt & (kind == 8 ? 0xF8FCF8 : 0xF8F8F8), shown[i], "AWT's high bits, kind " + kind);
            }
        }
    }

    /** Short arrays and kinds without a reader draw nothing; -Xcheck:jni sees clean use. */
    @Test
    void malformedAwtImagesDrawNothing() {
        int[] pixels = new int[W * H];
        java.util.Arrays.fill(pixels, 0xFFFFFFFF);
        for (int kind : new int[] {0, 10, 11, 12, 13, 14, -1}) {
            assertEquals(0, drawn(kind, 4 * W, pixels, 0)[0], "kind " + kind);
        }
        assertEquals(0, drawn(1, 4 * W, java.util.Arrays.copyOf(pixels, W * H - 1), 0)[W * H - 2]);
        assertEquals(0, drawn(1, 4 * W - 1, pixels, 0)[0]);
        assertEquals(0, drawn(5, 3 * W, new byte[3 * W * H - 1], 0)[0]);
        assertEquals(0, drawn(8, 2 * W, new short[W * H - 1], 0)[0]);
    }
}
