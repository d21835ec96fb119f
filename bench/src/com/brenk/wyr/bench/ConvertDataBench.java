package com.brenk.wyr.bench;

import com.brenk.wyr.internal.WYR;

import java.util.Arrays;
import java.util.Locale;
import java.util.Random;

/**
 * convertData through JNI against the same conversion written in plain Java
 * (the per-pixel loop a toolkit would otherwise run), over the same arrays of
 * a 1024 x 1024 SWT image, alternating within every round; medians of the
 * rounds. Both outputs are compared, so a fast wrong answer shows. Each round
 * also times the floors of writing the same 4 MiB output from Java:
 * {@code Arrays.fill} and {@code System.arraycopy} from another array.
 *
 * <pre>
 *   ConvertDataBench [--rounds N]
 * </pre>
 */
public final class ConvertDataBench {
    static final int SIZE = 1024;

    record Image(String name, int[] info, byte[] data, int[] palette, byte[] alpha) {}

    static Image image(String name, int depth, boolean direct, int alphaMode, boolean withAlpha, Random rnd) {
        int bpl = ((SIZE * depth + 7) / 8 + 3) & ~3;
        byte[] data = new byte[bpl * SIZE];
        rnd.nextBytes(data);
        int[] palette;
        if (direct) {
            palette = depth == 16 ? new int[] {0x7C00, -7, 0x03E0, -2, 0x1F, 3}
                                  : new int[] {0xFF0000, -16, 0xFF00, -8, 0xFF, 0};
        } else {
            palette = new int[1 << Math.min(depth, 8)];
            for (int i = 0; i < palette.length; ++i) palette[i] = rnd.nextInt() & 0xFFFFFF;
        }
        byte[] alpha = null;
        if (withAlpha) {
            alpha = new byte[SIZE * SIZE];
            rnd.nextBytes(alpha);
        }
        return new Image(name, new int[] {direct ? 1 : 0, SIZE, SIZE, depth, bpl, alphaMode, -1}, data, palette, alpha);
    }

    /** The conversion in plain Java, as a toolkit without the library does it. */
    static void convertJava(int[] out, Image im) {
        int[] info = im.info;
        boolean direct = info[0] == 1;
        int width = info[1], height = info[2], depth = info[3], bpl = info[4], alphaMode = info[5], tp = info[6];
        int[] pal = im.palette;
        int rm = 0, rs = 0, gm = 0, gs = 0, bm = 0, bs = 0;
        if (direct) {
            rm = pal[0]; rs = pal[1]; gm = pal[2]; gs = pal[3]; bm = pal[4]; bs = pal[5];
        }
        byte[] data = im.data;
        byte[] alpha = im.alpha;
        for (int y = 0; y < height; ++y) {
            int row = y * bpl;
            for (int x = 0; x < width; ++x) {
                int v;
                switch (depth) {
                    case 1 -> v = (data[row + (x >> 3)] >> (7 - (x & 7))) & 1;
                    case 2 -> v = (data[row + (x >> 2)] >> (6 - 2 * (x & 3))) & 3;
                    case 4 -> v = (data[row + (x >> 1)] >> ((x & 1) == 0 ? 4 : 0)) & 15;
                    case 8 -> v = data[row + x] & 0xFF;
                    case 16 -> v = (data[row + 2 * x] & 0xFF) | ((data[row + 2 * x + 1] & 0xFF) << 8);
                    case 24 -> v = ((data[row + 3 * x] & 0xFF) << 16) | ((data[row + 3 * x + 1] & 0xFF) << 8)
                            | (data[row + 3 * x + 2] & 0xFF);
                    default -> v = ((data[row + 4 * x] & 0xFF) << 24) | ((data[row + 4 * x + 1] & 0xFF) << 16)
                            | ((data[row + 4 * x + 2] & 0xFF) << 8) | (data[row + 4 * x + 3] & 0xFF);
                }
                int rgb;
                if (direct) {
                    int r = rs < 0 ? (v & rm) >>> -rs : (v & rm) << rs;
                    int g = gs < 0 ? (v & gm) >>> -gs : (v & gm) << gs;
                    int b = bs < 0 ? (v & bm) >>> -bs : (v & bm) << bs;
                    rgb = ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
                } else {
                    rgb = (v >= 0 && v < pal.length) ? pal[v] & 0xFFFFFF : 0;
                }
                int a;
                if (tp != -1 && v == tp) a = 0;
                else if (alphaMode != -1) a = alphaMode & 0xFF;
                else if (alpha != null) a = alpha[y * width + x] & 0xFF;
                else a = 255;
                out[y * width + x] = (a << 24) | rgb;
            }
        }
    }

    static double median(long[] ns) {
        long[] s = ns.clone();
        Arrays.sort(s);
        return s[s.length / 2] / 1e6;
    }

    public static void main(String[] args) {
        int rounds = 15;
        for (int i = 0; i < args.length; ++i) if (args[i].equals("--rounds")) rounds = Integer.parseInt(args[++i]);
        Random rnd = new Random(42);
        Image[] images = {
            image("1-bit indexed", 1, false, -1, false, rnd),
            image("4-bit indexed", 4, false, -1, false, rnd),
            image("8-bit indexed", 8, false, -1, false, rnd),
            image("8-bit indexed + alpha data", 8, false, -1, true, rnd),
            image("16-bit direct 5-5-5", 16, true, -1, false, rnd),
            image("24-bit direct", 24, true, -1, false, rnd),
            image("24-bit direct, global alpha", 24, true, 128, false, rnd),
            image("32-bit direct", 32, true, -1, false, rnd),
        };
        int[] outNative = new int[SIZE * SIZE];
        int[] outJava = new int[SIZE * SIZE];
        int[] outFloor = new int[SIZE * SIZE], source = new int[SIZE * SIZE];
        Arrays.fill(source, 0x12345678);
        System.out.println("| image (1024 x 1024) | convertData ms | plain Java ms | Java / convertData | same output"
                + " | Arrays.fill ms | arraycopy ms | convertData / fill |");
        System.out.println("|---|---:|---:|---:|---|---:|---:|---:|");
        for (Image im : images) {
            for (int w = 0; w < 5; ++w) {  // warm-up: the JIT compiles the Java loop
                WYR.convertData(outNative, im.info, im.data, im.palette, im.alpha);
                convertJava(outJava, im);
            }
            long[] tn = new long[rounds], tj = new long[rounds], tf = new long[rounds], tc = new long[rounds];
            for (int r = 0; r < rounds; ++r) {
                long t0 = System.nanoTime();
                WYR.convertData(outNative, im.info, im.data, im.palette, im.alpha);
                long t1 = System.nanoTime();
                convertJava(outJava, im);
                long t2 = System.nanoTime();
                Arrays.fill(outFloor, r);
                long t3 = System.nanoTime();
                System.arraycopy(source, 0, outFloor, 0, source.length);
                long t4 = System.nanoTime();
                tn[r] = t1 - t0;
                tj[r] = t2 - t1;
                tf[r] = t3 - t2;
                tc[r] = t4 - t3;
            }
            double n = median(tn), j = median(tj), f = median(tf), c = median(tc);
            System.out.println(String.format(Locale.ROOT, "| %s | %.3f | %.3f | %.2f | %s | %.3f | %.3f | %.2f |", im.name,
                    n, j, j / n, Arrays.equals(outNative, outJava) ? "yes" : "NO", f, c, n / f));
        }
    }
}
