package com.brenk.wyr;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;

import com.brenk.wyr.internal.WYR;
import java.awt.image.BufferedImage;
import java.awt.image.DataBufferByte;
import java.awt.image.DataBufferUShort;
import java.awt.image.IndexColorModel;
import java.awt.image.MultiPixelPackedSampleModel;
import java.awt.image.PixelInterleavedSampleModel;
import java.util.Arrays;
import java.util.Random;
import java.util.function.Consumer;
import org.junit.jupiter.api.Test;

/**
 * SWT image data converted to ARGB ints, judged by AWT: the rasters of
 * BufferedImages whose layouts are SWT layouts (packed indexed pixels with the
 * leftmost in the high bits, 8-bit indexed, 3- and 4-byte pixels read as
 * 24- and 32-bit direct values, 5-5-5 shorts) against their getRGB.
 */
class ConvertDataTest {
    private static final int W = 37;
    private static final int H = 11;

    private static int[] convert(int[] info, byte[] data, int[] palette, byte[] alpha) {
        int[] out = new int[info[1] * info[2]];
        WYR.convertData(out, info, data, palette, alpha);
        return out;
    }

    private static int[] argbOf(BufferedImage img) {
        return img.getRGB(0, 0, img.getWidth(), img.getHeight(), null, 0, img.getWidth());
    }

    private static IndexColorModel randomPalette(int bits, int entries, Random rnd) {
        byte[] r = new byte[entries], g = new byte[entries], b = new byte[entries];
        rnd.nextBytes(r);
        rnd.nextBytes(g);
        rnd.nextBytes(b);
        return new IndexColorModel(bits, entries, r, g, b);
    }

    private static int[] paletteOf(IndexColorModel icm) {
        int[] p = new int[icm.getMapSize()];
        for (int i = 0; i < p.length; ++i) p[i] = icm.getRGB(i) & 0xFFFFFF;
        return p;
    }

    @Test
    void packedIndexedPixelsMatchByteBinaryImages() {
        Random rnd = new Random(1);
        for (int bits : new int[] {1, 2, 4}) {
            IndexColorModel icm = randomPalette(bits, 1 << bits, rnd);
            BufferedImage img = new BufferedImage(W, H, BufferedImage.TYPE_BYTE_BINARY, icm);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) img.getRaster().setSample(x, y, 0, rnd.nextInt(1 << bits));
            byte[] data = ((DataBufferByte) img.getRaster().getDataBuffer()).getData();
            int stride = ((MultiPixelPackedSampleModel) img.getSampleModel()).getScanlineStride();
            int[] info = {0, W, H, bits, stride, -1, -1};
            assertArrayEquals(argbOf(img), convert(info, data, paletteOf(icm), null), "depth " + bits);
        }
    }

    @Test
    void eightBitIndexedPixelsMatchByteIndexedImages() {
        Random rnd = new Random(2);
        IndexColorModel icm = randomPalette(8, 256, rnd);
        BufferedImage img = new BufferedImage(W, H, BufferedImage.TYPE_BYTE_INDEXED, icm);
        byte[] data = ((DataBufferByte) img.getRaster().getDataBuffer()).getData();
        rnd.nextBytes(data);
        int stride = ((PixelInterleavedSampleModel) img.getSampleModel()).getScanlineStride();
        int[] info = {0, W, H, 8, stride, -1, -1};
        assertArrayEquals(argbOf(img), convert(info, data, paletteOf(icm), null));
    }

    @Test
    void twentyFourBitDirectMatchesThreeByteBgr() {
        BufferedImage img = new BufferedImage(W, H, BufferedImage.TYPE_3BYTE_BGR);
        byte[] data = ((DataBufferByte) img.getRaster().getDataBuffer()).getData();
        new Random(3).nextBytes(data);
        // Read most significant byte first, B, G, R is the value 0xBBGGRR.
        int[] masks = {0x0000FF, 0, 0x00FF00, -8, 0xFF0000, -16};
        int[] info = {1, W, H, 24, 3 * W, -1, -1};
        assertArrayEquals(argbOf(img), convert(info, data, masks, null));
    }

    @Test
    void thirtyTwoBitDirectWithAlphaDataMatchesFourByteAbgr() {
        BufferedImage img = new BufferedImage(W, H, BufferedImage.TYPE_4BYTE_ABGR);
        byte[] data = ((DataBufferByte) img.getRaster().getDataBuffer()).getData();
        new Random(4).nextBytes(data);
        // A, B, G, R most significant first: 0xAABBGGRR; alpha goes in as alpha data.
        int[] masks = {0x000000FF, 0, 0x0000FF00, -8, 0x00FF0000, -16};
        byte[] alpha = new byte[W * H];
        for (int i = 0; i < alpha.length; ++i) alpha[i] = data[4 * i];
        int[] info = {1, W, H, 32, 4 * W, -1, -1};
        assertArrayEquals(argbOf(img), convert(info, data, masks, alpha));
    }

    /** AWT fills the low bits of 5-bit fields by replication; the library leaves them 0. */
    @Test
    void sixteenBitDirectMatchesUshort555Fields() {
        BufferedImage img = new BufferedImage(W, H, BufferedImage.TYPE_USHORT_555_RGB);
        short[] raster = ((DataBufferUShort) img.getRaster().getDataBuffer()).getData();
        Random rnd = new Random(5);
        for (int i = 0; i < raster.length; ++i) raster[i] = (short) rnd.nextInt(1 << 15);
        byte[] data = new byte[2 * raster.length];
        for (int i = 0; i < raster.length; ++i) {
            data[2 * i] = (byte) raster[i];
            data[2 * i + 1] = (byte) (raster[i] >> 8);
        }
        int[] info = {1, W, H, 16, 2 * W, -1, -1};
        int[] got = convert(info, data, new int[] {0x7C00, -7, 0x03E0, -2, 0x001F, 3}, null);
        int[] awt = argbOf(img);
        for (int i = 0; i < got.length; ++i) {
            int v = raster[i];
            int want = 0xFF000000 | (((v >> 10) & 31) << 19) | (((v >> 5) & 31) << 11) | ((v & 31) << 3);
            assertEquals(want, got[i], "pixel " + i);
            assertEquals(awt[i] & 0xF8F8F8, got[i] & 0xFFFFFF, "AWT's high bits at " + i);
        }
    }

    @Test
    void transparentPixelGlobalAlphaAndAlphaDataInTheirOrder() {
        int[] palette = {0x102030, 0x405060, 0x708090};
        byte[] data = {0, 1, 2, 1};
        byte[] alpha = {10, 20, 30, 40};
        int[] info = {0, 4, 1, 8, 4, -1, 1};
        assertArrayEquals(new int[] {0x0A102030, 0x00405060, 0x1E708090, 0x00405060}, convert(info, data, palette, alpha));
        info[5] = 0x80;
        assertArrayEquals(new int[] {0x80102030, 0x00405060, 0x80708090, 0x00405060}, convert(info, data, palette, alpha));
    }

    /** Each malformed image leaves the output as it was; the JVM sees clean JNI use. */
    @Test
    void malformedImagesConvertNothing() {
        record Case(String what, Consumer<Object[]> spoil) {}
        Case[] cases = {
            new Case("info of 6", a -> a[1] = Arrays.copyOf((int[]) a[1], 6)),
            new Case("width 0", a -> ((int[]) a[1])[1] = 0),
            new Case("width above 2^22", a -> ((int[]) a[1])[1] = (1 << 22) + 1),
            new Case("height -1", a -> ((int[]) a[1])[2] = -1),
            new Case("depth 12", a -> ((int[]) a[1])[3] = 12),
            new Case("bytesPerLine too small", a -> ((int[]) a[1])[4] = 3),
            new Case("bytesPerLine 2^29", a -> ((int[]) a[1])[4] = 1 << 29),
            new Case("data one byte short", a -> a[2] = Arrays.copyOf((byte[]) a[2], 4 + 4 - 1)),
            new Case("direct palette of 5", a -> {
                ((int[]) a[1])[0] = 1;
                a[3] = new int[5];
            }),
            new Case("alpha one byte short", a -> a[4] = new byte[7]),
            new Case("pixels one short", a -> a[0] = new int[7]),
        };
        for (Case c : cases) {
            Object[] a = {new int[8], new int[] {0, 4, 2, 8, 4, -1, -1}, new byte[8], new int[256], new byte[8]};
            Arrays.fill((int[]) a[0], 0x5A5A5A5A);
            c.spoil.accept(a);
            int[] before = ((int[]) a[0]).clone();
            WYR.convertData((int[]) a[0], (int[]) a[1], (byte[]) a[2], (int[]) a[3], (byte[]) a[4]);
            assertArrayEquals(before, (int[]) a[0], c.what);
        }
        int[] out = new int[4];
        WYR.convertData(null, new int[] {0, 2, 2, 8, 2, -1, -1}, new byte[4], new int[2], null);
        WYR.convertData(out, null, new byte[4], new int[2], null);
        WYR.convertData(out, new int[] {0, 2, 2, 8, 2, -1, -1}, null, new int[2], null);
        WYR.convertData(out, new int[] {0, 2, 2, 8, 2, -1, -1}, new byte[4], null, null);
        assertArrayEquals(new int[4], out);
    }

    /** An index past a short palette reads black; nothing beyond the palette is read. */
    @Test
    void indexBeyondThePaletteIsBlack() {
        byte[] data = {0, 1, (byte) 200, (byte) 255};
        int[] info = {0, 4, 1, 8, 4, -1, -1};
        assertArrayEquals(new int[] {0xFF0000FF, 0xFF000000, 0xFF000000, 0xFF000000}, convert(info, data, new int[] {0xFF}, null));
        assertArrayEquals(new int[] {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000}, convert(info, data, new int[0], null));
    }
}
