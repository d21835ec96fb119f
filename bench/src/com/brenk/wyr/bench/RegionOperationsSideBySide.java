package com.brenk.wyr.bench;

import com.brenk.wyr.internal.WYR;

import java.awt.AlphaComposite;
import java.awt.Graphics2D;
import java.awt.image.BufferedImage;
import java.awt.image.ByteLookupTable;
import java.awt.image.DataBufferInt;
import java.awt.image.LookupOp;
import java.awt.image.RescaleOp;
import java.util.Arrays;
import java.util.Locale;
import java.util.Random;

/**
 * The region operations on a 1024 x 1024 region, through JNI, against the
 * java.awt.image operations doing the same work, alternating within every
 * round; a System.arraycopy of the same 4 MiB in the same rounds as the
 * memory yardstick. Both sides start every round from the same seeded
 * pixels of every alpha. Prints median milliseconds and ratios.
 *
 * <pre>
 *   RegionOperationsSideBySide [--rounds N]
 * </pre>
 */
public final class RegionOperationsSideBySide {
    static final int SIZE = 1024;

    public static void main(String[] args) {
        int rounds = 15;
        for (int i = 0; i < args.length; ++i) if (args[i].equals("--rounds")) rounds = Integer.parseInt(args[++i]);

        // Seeded straight colours (for the filters) and premultiplied ones (for compositing), every alpha.
        Random rnd = new Random(7);
        int[] straight = new int[SIZE * SIZE], pre = new int[SIZE * SIZE];
        for (int i = 0; i < straight.length; ++i) {
            int v = rnd.nextInt(), a = v >>> 24;
            straight[i] = v;
            int r = ((v >> 16) & 0xFF) * a / 255, g = ((v >> 8) & 0xFF) * a / 255, b = (v & 0xFF) * a / 255;
            pre[i] = a << 24 | r << 16 | g << 8 | b;
        }
        int[] region = {0, 0, SIZE, SIZE, SIZE, SIZE};
        int src = WYR.createDataBuffer(SIZE, SIZE, 0), dst = WYR.createDataBuffer(SIZE, SIZE, 0);
        // Both sides see the same seeded pixels, and every round starts from
        // them again (the refill is not timed): the wyr operations work in
        // place and would otherwise see their own output.
        int srcPristine = filled(pre), dstPristine = filled(pre);

        BufferedImage jSrc = image(BufferedImage.TYPE_INT_ARGB, straight);
        BufferedImage jDst = new BufferedImage(SIZE, SIZE, BufferedImage.TYPE_INT_ARGB);
        BufferedImage jPreSrc = image(BufferedImage.TYPE_INT_ARGB_PRE, pre);
        BufferedImage jPreDst = image(BufferedImage.TYPE_INT_ARGB_PRE, pre.clone());

        float[] scales = {1.3f, 0.7f, 0.45f, 1f}, offsets = {12f, -5f, 30f, 0f};
        float[] matrix = new float[20];
        matrix[0] = scales[0];
        matrix[4] = offsets[0];
        matrix[6] = scales[1];
        matrix[9] = offsets[1];
        matrix[12] = scales[2];
        matrix[14] = offsets[2];
        matrix[18] = 1f;
        RescaleOp rescale = new RescaleOp(scales, offsets, null);
        byte[][] tables = new byte[4][256];
        for (int i = 0; i < 256; ++i) {
            tables[0][i] = (byte) (255 - i);
            tables[1][i] = (byte) (i / 2);
            tables[2][i] = (byte) (i * i / 255);
            tables[3][i] = (byte) i;
        }
        LookupOp lookup = new LookupOp(new ByteLookupTable(0, tables), null);
        int[] copyFrom = straight.clone(), copyTo = new int[straight.length];

        String[] names = {"arraycopy 4 MiB (yardstick)", "colour matrix (diagonal)", "RescaleOp", "transColor",
            "LookupOp", "compose src-over", "AlphaComposite SrcOver"};
        Runnable[] work = {
            () -> System.arraycopy(copyFrom, 0, copyTo, 0, copyFrom.length),
            () -> WYR.colorMatrix(src, region, matrix, false),
            () -> rescale.filter(jSrc, jDst),
            () -> WYR.transColor(src, region, tables[0], tables[1], tables[2], tables[3], false),
            () -> lookup.filter(jSrc, jDst),
            () -> WYR.compose(3, src, dst, region, region),
            () -> {
                Graphics2D g = jPreDst.createGraphics();
                g.setComposite(AlphaComposite.SrcOver);
                g.drawImage(jPreSrc, 0, 0, null);
                g.dispose();
            },
        };
        int[] jPreDstData = ((DataBufferInt) jPreDst.getRaster().getDataBuffer()).getData();
        Runnable refill = () -> {
            WYR.copyData(srcPristine, src, region, region);
            WYR.copyData(dstPristine, dst, region, region);
            System.arraycopy(pre, 0, jPreDstData, 0, pre.length);
        };
        long[][] times = new long[work.length][rounds];
        for (int warm = 0; warm < 5; ++warm) for (Runnable w : work) w.run();
        for (int round = 0; round < rounds; ++round) {
            for (int k = 0; k < work.length; ++k) {
                refill.run();
                long t0 = System.nanoTime();
                work[k].run();
                times[k][round] = System.nanoTime() - t0;
            }
        }
        double[] ms = new double[work.length];
        for (int k = 0; k < work.length; ++k) {
            long[] t = times[k].clone();
            Arrays.sort(t);
            ms[k] = t[t.length / 2] / 1e6;
        }
        System.out.printf(Locale.ROOT, "%d x %d region, medians of %d rounds%n", SIZE, SIZE, rounds);
        System.out.println("| operation | wyr JNI ms | Java2D ms | Java2D / wyr | wyr / arraycopy |");
        System.out.println("|---|---:|---:|---:|---:|");
        for (int k = 1; k < work.length; k += 2) {
            System.out.printf(Locale.ROOT, "| %s vs %s | %.3f | %.3f | %.2f | %.2f |%n", names[k], names[k + 1], ms[k],
                    ms[k + 1], ms[k + 1] / ms[k], ms[k] / ms[0]);
        }
        System.out.printf(Locale.ROOT, "| %s | %.3f | | | 1.00 |%n", names[0], ms[0]);
        WYR.deleteDataBuffer(src);
        WYR.deleteDataBuffer(dst);
        WYR.deleteDataBuffer(srcPristine);
        WYR.deleteDataBuffer(dstPristine);
    }

    /** A buffer holding the premultiplied pixels as given (drawn with the Src rule). */
    static int filled(int[] premultiplied) {
        int buffer = WYR.createDataBuffer(SIZE, SIZE, 0);
        int image = WYR.createNativeImage(buffer);
        int g = WYR.createGraphics(image);
        WYR.setComposite(g, 2, 1f);
        WYR.drawAWTImage(g, new int[] {0, SIZE, SIZE, 32, 4 * SIZE, 1, 3}, null, premultiplied);
        WYR.deleteGraphics(g);
        WYR.deleteNativeImage(image);
        return buffer;
    }

    static BufferedImage image(int type, int[] pixels) {
        BufferedImage img = new BufferedImage(SIZE, SIZE, type);
        int[] data = ((DataBufferInt) img.getRaster().getDataBuffer()).getData();
        System.arraycopy(pixels, 0, data, 0, pixels.length);
        return img;
    }
}
