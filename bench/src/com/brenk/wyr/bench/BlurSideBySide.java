package com.brenk.wyr.bench;

import com.brenk.wyr.internal.WYR;
import com.brenk.wyr.platform.MemoryDC;

import java.awt.image.BufferedImage;
import java.awt.image.ConvolveOp;
import java.awt.image.DataBufferInt;
import java.awt.image.Kernel;
import java.time.LocalDate;
import java.util.Arrays;
import java.util.Locale;
import java.util.Random;

/**
 * gaussianBlur through JNI against java.awt.image.ConvolveOp in one run, on
 * the same opaque picture (a grid of random colours, which both engines draw
 * identically), alternating within every round. ConvolveOp gets the
 * equivalent separable kernels: the sampled Gaussian the exact form would use
 * (normalised, radius from the same search), as a row pass and a column pass
 * with EDGE_NO_OP on TYPE_INT_ARGB_PRE images allocated once. Copying and
 * filling the same number of ints (System.arraycopy, Arrays.fill) give the
 * memory's speed in the same run.
 *
 * <pre>
 *   BlurSideBySide [--size N] [--rounds N] [--warmup N]
 * </pre>
 */
public final class BlurSideBySide {
    static final double[] SIGMAS = {1, 1.9, 2, 10, 50, 10};
    static final boolean[] EXACT = {false, false, false, false, false, true};
    static final int CELL = 16;

    static int radius(double sigma) {
        double a = 0.5 * gaussian(0, sigma);
        if (a >= 0.499) return 0;
        int count = 0;
        for (int k = 0; ; k++) {
            a += gaussian(k, sigma);
            count++;
            if (a >= 0.499) return count;
        }
    }

    static double gaussian(double k, double sigma) {
        return Math.pow(2.718281828459045, -(k * k) / (2 * sigma * sigma)) / (sigma * Math.sqrt(2 * Math.PI));
    }

    static float[] kernel(double sigma) {
        int n = 2 * radius(sigma) + 1;
        float[] w = new float[n];
        float sum = 0;
        for (int j = 0; j < n; j++) {
            w[j] = (float) gaussian(j - n / 2, sigma);
            sum += w[j];
        }
        for (int j = 0; j < n; j++) w[j] /= sum;
        return w;
    }

    static double median(long[] v) {
        long[] s = v.clone();
        Arrays.sort(s);
        int n = s.length;
        return n % 2 == 1 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2.0;
    }

    public static void main(String[] args) {
        Locale.setDefault(Locale.ROOT);
        int size = 1024, rounds = 9, warmup = 2;
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--size" -> size = Integer.parseInt(args[++i]);
                case "--rounds" -> rounds = Integer.parseInt(args[++i]);
                case "--warmup" -> warmup = Integer.parseInt(args[++i]);
                default -> {
                    System.err.println("usage: BlurSideBySide [--size N] [--rounds N] [--warmup N]");
                    System.exit(2);
                }
            }
        }
        final int n = size;
        // The picture: cells of random opaque colours, as aliased rectangles.
        Random random = new Random(15);
        int cells = (n + CELL - 1) / CELL;
        int[] colours = new int[cells * cells];
        for (int i = 0; i < colours.length; i++) colours[i] = 0xFF000000 | random.nextInt(1 << 24);
        int[] picture = new int[n * n];
        for (int y = 0; y < n; y++)
            for (int x = 0; x < n; x++) picture[y * n + x] = colours[(y / CELL) * cells + x / CELL];

        int buffer = WYR.createDataBuffer(n, n, 0xFF000000);
        int image = WYR.createNativeImage(buffer);
        int g = WYR.createGraphics(image);
        int[] region = {0, 0, n, n, n, n};
        Runnable redraw = () -> {
            for (int cy = 0; cy < cells; cy++)
                for (int cx = 0; cx < cells; cx++) {
                    WYR.setPaint(g, colours[cy * cells + cx]);
                    WYR.fillRect(g, cx * CELL, cy * CELL, CELL, CELL);
                }
        };

        BufferedImage src = new BufferedImage(n, n, BufferedImage.TYPE_INT_ARGB_PRE);
        BufferedImage tmp = new BufferedImage(n, n, BufferedImage.TYPE_INT_ARGB_PRE);
        BufferedImage dst = new BufferedImage(n, n, BufferedImage.TYPE_INT_ARGB_PRE);
        int[] srcData = ((DataBufferInt) src.getRaster().getDataBuffer()).getData();
        int[] dstData = ((DataBufferInt) dst.getRaster().getDataBuffer()).getData();
        int[] copy = new int[n * n];

        int cases = SIGMAS.length;
        ConvolveOp[] rowsOp = new ConvolveOp[cases], columnsOp = new ConvolveOp[cases];
        for (int c = 0; c < cases; c++) {
            float[] k = kernel(SIGMAS[c]);
            rowsOp[c] = new ConvolveOp(new Kernel(k.length, 1, k), ConvolveOp.EDGE_NO_OP, null);
            columnsOp[c] = new ConvolveOp(new Kernel(1, k.length, k), ConvolveOp.EDGE_NO_OP, null);
        }

        long[][] wyr = new long[cases][rounds], awt = new long[cases][rounds];
        long[] arraycopy = new long[rounds], fill = new long[rounds];
        for (int r = -warmup; r < rounds; r++) {
            for (int c = 0; c < cases; c++) {
                for (int k = 0; k < 2; k++) {
                    if ((k + Math.floorMod(r, 2)) % 2 == 0) {
                        redraw.run();
                        long t = System.nanoTime();
                        WYR.gaussianBlur(buffer, region, SIGMAS[c], SIGMAS[c], EXACT[c]);
                        t = System.nanoTime() - t;
                        if (r >= 0) wyr[c][r] = t;
                    } else {
                        System.arraycopy(picture, 0, srcData, 0, picture.length);
                        long t = System.nanoTime();
                        rowsOp[c].filter(src, tmp);
                        columnsOp[c].filter(tmp, dst);
                        t = System.nanoTime() - t;
                        if (r >= 0) awt[c][r] = t;
                    }
                }
            }
            long t = System.nanoTime();
            System.arraycopy(picture, 0, copy, 0, picture.length);
            t = System.nanoTime() - t;
            if (r >= 0) arraycopy[r] = t;
            t = System.nanoTime();
            Arrays.fill(copy, r);
            t = System.nanoTime() - t;
            if (r >= 0) fill[r] = t;
        }

        // How far apart the two results are (colour channels, whole picture).
        double[] delta = new double[cases];
        for (int c = 0; c < cases; c++) {
            redraw.run();
            WYR.gaussianBlur(buffer, region, SIGMAS[c], SIGMAS[c], EXACT[c]);
            int[] ours;
            try (MemoryDC dc = new MemoryDC(n, n)) {
                WYR.SetDIBitsToDevice(dc.hdc, image, 0, 0, n, n, 0, 0);
                ours = dc.pixels();
            }
            System.arraycopy(picture, 0, srcData, 0, picture.length);
            rowsOp[c].filter(src, tmp);
            columnsOp[c].filter(tmp, dst);
            long sum = 0;
            for (int i = 0; i < ours.length; i++) {
                int a = ours[i], b = dstData[i];
                for (int s = 0; s < 24; s += 8) sum += Math.abs(((a >> s) & 0xFF) - ((b >> s) & 0xFF));
            }
            delta[c] = sum / (3.0 * ours.length);
        }
        WYR.deleteGraphics(g);
        WYR.deleteNativeImage(image);
        WYR.deleteDataBuffer(buffer);

        double mb = n * (double) n * 4 / 1e6;
        double copyMs = median(arraycopy) / 1e6, fillMs = median(fill) / 1e6;
        System.out.printf("Blur side by side, %s: %d x %d premultiplied 32-bit picture, %d rounds after %d warm-up rounds, "
                + "engines alternating; medians.%n", LocalDate.now(), n, n, rounds, warmup);
        System.out.printf("Same run: System.arraycopy of the picture %.3f ms (%.1f GB/s), Arrays.fill %.3f ms (%.1f GB/s); JVM %s.%n%n",
                copyMs, mb / copyMs, fillMs, mb / fillMs, System.getProperty("java.vm.version"));
        System.out.println("| sigma | wyr form | wyr JNI ms | ConvolveOp taps | ConvolveOp ms | ConvolveOp / wyr | wyr / arraycopy | \u0394 |");
        System.out.println("|---:|---|---:|---:|---:|---:|---:|---:|");
        for (int c = 0; c < cases; c++) {
            double w = median(wyr[c]) / 1e6, a = median(awt[c]) / 1e6;
            String form = EXACT[c] ? "exact kernel" : SIGMAS[c] >= 2 ? "three boxes" : "kernel";
            System.out.printf("| %s | %s | %.3f | %d | %.3f | %.1f | %.1f | %.2f |%n", SIGMAS[c], form, w,
                    2 * radius(SIGMAS[c]) + 1, a, a / w, w / copyMs, delta[c]);
        }
        System.out.println();
        System.out.println("\u0394 is the mean absolute difference per colour channel (0-255) between the two results; "
                + "the boxes approximate the Gaussian, the kernel forms compute the same convolution in fixed point.");
    }
}
