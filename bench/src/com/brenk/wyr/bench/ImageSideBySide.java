package com.brenk.wyr.bench;

import com.brenk.wyr.internal.WYR;
import com.brenk.wyr.platform.MemoryDC;
import java.awt.AlphaComposite;
import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.Rectangle;
import java.awt.RenderingHints;
import java.awt.TexturePaint;
import java.awt.geom.AffineTransform;
import java.awt.image.BufferedImage;
import java.awt.image.DataBufferInt;
import java.time.LocalDate;
import java.util.List;
import java.util.Locale;

/**
 * The image scenes side by side: wyr from C++, wyr through JNI, Cairo and
 * Java2D draw the same pictures with the same matrices on the 1024 x 1024
 * canvas, alternating within every round; medians, ratios and each engine's
 * difference from wyr C++. A memcpy of the canvas is timed in the same
 * rounds. Catmull-Rom is Java2D's bicubic; Bessel has no Java2D or Cairo
 * counterpart (both use their best filter: bicubic, CAIRO_FILTER_BEST).
 * Java2D has no reflecting texture: it gets the tile mirrored into a tile of
 * twice the size, which draws the same.
 *
 * <pre>
 *   ImageSideBySide [--rounds N] [--warmup N]
 * </pre>
 */
public final class ImageSideBySide {
    static final int SIZE = SideBySide.SIZE;
    static final int TILE_W = 97, TILE_H = 83, ICON = 16, ICONS = 10000;
    static final double ANCHOR_X = 13, ANCHOR_Y = 7;
    static final int ONE_TO_ONE = 0, ONE_TO_ONE_ALPHA = 1, NEAREST = 2, BILINEAR = 3, CATROM = 4, BESSEL = 5,
            REPEAT = 6, REFLECT = 7, ICONS_SCENE = 8;
    static final int[] SHAPES_PER_SCENE = {1, 1, 1, 1, 1, 1, 1, 1, ICONS};

    static final class NativeEngine implements SideBySide.Engine {
        private final int id;
        private final String name;
        NativeEngine(int id, String name) { this.id = id; this.name = name; }
        public String name() { return name; }
        public long draw(int scene) { return ImageEngines.draw(id, scene); }
        public int[] pixels() {
            int[] p = new int[SIZE * SIZE];
            ImageEngines.pixels(id, p);
            return p;
        }
    }

    /** wyr through JNI: the sources are native images made once from the same pixels. */
    static final class WyrJni implements SideBySide.Engine {
        private final int buffer = WYR.createDataBuffer(SIZE, SIZE, SideBySide.BACKGROUND);
        private final int image = WYR.createNativeImage(buffer);
        private final int g = WYR.createGraphics(image);
        private final int picture, tile, icon;
        private final double[] identity = {1, 0, 0, 1, 0, 0}, anchor = {1, 0, 0, 1, ANCHOR_X, ANCHOR_Y}, rotated;
        private final double[][] icons = new double[ICONS][];

        WyrJni() {
            picture = nativeImage(ImageEngines.source(0), SIZE, SIZE);
            tile = nativeImage(ImageEngines.source(1), TILE_W, TILE_H);
            icon = nativeImage(ImageEngines.source(2), ICON, ICON);
            rotated = ImageEngines.matrices(0);
            double[] m = ImageEngines.matrices(1);
            for (int i = 0; i < ICONS; i++) icons[i] = java.util.Arrays.copyOfRange(m, 6 * i, 6 * i + 6);
        }

        private static int nativeImage(int[] premultiplied, int w, int h) {
            int b = WYR.createDataBuffer(w, h, 0);
            int img = WYR.createNativeImage(b);
            int ig = WYR.createGraphics(img);
            WYR.setComposite(ig, 2, 1f);
            WYR.drawAWTImage(ig, new int[] {0, w, h, 32, 4 * w, 1, 3}, null, premultiplied);
            WYR.deleteGraphics(ig);
            WYR.deleteDataBuffer(b); // the image keeps it
            return img;
        }

        public String name() { return "wyr JNI"; }

        public long draw(int scene) {
            WYR.clearDataBuffer(buffer, SideBySide.BACKGROUND);
            WYR.setHintValue(g, 0xF800, ImageEngines.sceneHint(scene));
            long t0 = System.nanoTime();
            switch (scene) {
                case ONE_TO_ONE -> WYR.drawImage(g, picture, identity);
                case ONE_TO_ONE_ALPHA -> {
                    WYR.setComposite(g, 3, 0.5f);
                    WYR.drawImage(g, picture, identity);
                    WYR.setComposite(g, 3, 1f);
                }
                case NEAREST, BILINEAR, CATROM, BESSEL -> WYR.drawImage(g, picture, rotated);
                case REPEAT, REFLECT -> {
                    WYR.setTexture(g, tile, anchor, scene == REPEAT ? 0x0101 : 0x0202);
                    WYR.fillRect(g, 0, 0, SIZE, SIZE);
                    WYR.setPaint(g, 0xFF000000);
                }
                case ICONS_SCENE -> {
                    for (double[] m : icons) WYR.drawImage(g, icon, m);
                }
                default -> throw new IllegalArgumentException("scene " + scene);
            }
            return System.nanoTime() - t0;
        }

        public int[] pixels() {
            try (MemoryDC dc = new MemoryDC(SIZE, SIZE)) {
                WYR.SetDIBitsToDevice(dc.hdc, image, 0, 0, SIZE, SIZE, 0, 0);
                return dc.pixels();
            }
        }
    }

    static final class Java2D implements SideBySide.Engine {
        private final BufferedImage img = new BufferedImage(SIZE, SIZE, BufferedImage.TYPE_INT_ARGB_PRE);
        private final Graphics2D g = img.createGraphics();
        private final BufferedImage picture, tile, mirrored, icon;
        private final AffineTransform rotated;
        private final AffineTransform[] icons = new AffineTransform[ICONS];
        private final TexturePaint repeat, reflect;

        Java2D() {
            picture = image(ImageEngines.source(0), SIZE, SIZE);
            tile = image(ImageEngines.source(1), TILE_W, TILE_H);
            icon = image(ImageEngines.source(2), ICON, ICON);
            mirrored = new BufferedImage(2 * TILE_W, 2 * TILE_H, BufferedImage.TYPE_INT_ARGB_PRE);
            for (int y = 0; y < 2 * TILE_H; y++)
                for (int x = 0; x < 2 * TILE_W; x++) {
                    int sx = x < TILE_W ? x : 2 * TILE_W - 1 - x, sy = y < TILE_H ? y : 2 * TILE_H - 1 - y;
                    mirrored.setRGB(x, y, tile.getRGB(sx, sy));
                }
            double[] r = ImageEngines.matrices(0);
            rotated = new AffineTransform(r);
            double[] m = ImageEngines.matrices(1);
            for (int i = 0; i < ICONS; i++) icons[i] = new AffineTransform(java.util.Arrays.copyOfRange(m, 6 * i, 6 * i + 6));
            repeat = new TexturePaint(tile, new Rectangle((int) ANCHOR_X, (int) ANCHOR_Y, TILE_W, TILE_H));
            reflect = new TexturePaint(mirrored, new Rectangle((int) ANCHOR_X, (int) ANCHOR_Y, 2 * TILE_W, 2 * TILE_H));
        }

        private static BufferedImage image(int[] premultiplied, int w, int h) {
            BufferedImage b = new BufferedImage(w, h, BufferedImage.TYPE_INT_ARGB_PRE);
            int[] data = ((DataBufferInt) b.getRaster().getDataBuffer()).getData();
            System.arraycopy(premultiplied, 0, data, 0, w * h);
            return b;
        }

        public String name() { return "Java2D"; }

        private Object interpolation(int scene) {
            return switch (ImageEngines.sceneHint(scene)) {
                case 0 -> RenderingHints.VALUE_INTERPOLATION_NEAREST_NEIGHBOR;
                case 1 -> RenderingHints.VALUE_INTERPOLATION_BILINEAR;
                default -> RenderingHints.VALUE_INTERPOLATION_BICUBIC;
            };
        }

        public long draw(int scene) {
            g.setComposite(AlphaComposite.Src);
            g.setColor(new Color(SideBySide.BACKGROUND, true));
            g.fillRect(0, 0, SIZE, SIZE);
            g.setComposite(AlphaComposite.SrcOver);
            g.setRenderingHint(RenderingHints.KEY_INTERPOLATION, interpolation(scene));
            long t0 = System.nanoTime();
            switch (scene) {
                case ONE_TO_ONE -> g.drawImage(picture, 0, 0, null);
                case ONE_TO_ONE_ALPHA -> {
                    g.setComposite(AlphaComposite.SrcOver.derive(0.5f));
                    g.drawImage(picture, 0, 0, null);
                    g.setComposite(AlphaComposite.SrcOver);
                }
                case NEAREST, BILINEAR, CATROM, BESSEL -> g.drawImage(picture, rotated, null);
                case REPEAT, REFLECT -> {
                    g.setPaint(scene == REPEAT ? repeat : reflect);
                    g.fillRect(0, 0, SIZE, SIZE);
                    g.setPaint(Color.BLACK);
                }
                case ICONS_SCENE -> {
                    for (AffineTransform m : icons) g.drawImage(icon, m, null);
                }
                default -> throw new IllegalArgumentException("scene " + scene);
            }
            return System.nanoTime() - t0;
        }

        public int[] pixels() {
            return ((DataBufferInt) img.getRaster().getDataBuffer()).getData().clone();
        }
    }

    public static void main(String[] args) {
        Locale.setDefault(Locale.ROOT);
        int rounds = 15, warmup = 5;
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--rounds" -> rounds = Integer.parseInt(args[++i]);
                case "--warmup" -> warmup = Integer.parseInt(args[++i]);
                default -> {
                    System.err.println("usage: ImageSideBySide [--rounds N] [--warmup N]");
                    System.exit(2);
                }
            }
        }
        int ns = ImageEngines.sceneCount();
        List<SideBySide.Engine> engines = List.of(new NativeEngine(ImageEngines.WYR_CPP, "wyr C++"), new WyrJni(),
                new NativeEngine(ImageEngines.CAIRO, "Cairo"), new Java2D());
        int ne = engines.size();
        long[][][] times = new long[ns][ne][rounds];
        long[] copies = new long[rounds];
        for (int r = -warmup; r < rounds; r++) {
            long copy = ImageEngines.memcpyCanvas();
            if (r >= 0) copies[r] = copy;
            for (int sc = 0; sc < ns; sc++) {
                for (int k = 0; k < ne; k++) {
                    int e = (k + Math.floorMod(r, ne)) % ne;
                    long t = engines.get(e).draw(sc);
                    if (r >= 0) times[sc][e][r] = t;
                }
            }
        }
        double[][] diff = new double[ns][ne];
        for (int sc = 0; sc < ns; sc++) {
            int[][] px = new int[ne][];
            for (int e = 0; e < ne; e++) {
                engines.get(e).draw(sc);
                px[e] = engines.get(e).pixels();
            }
            for (int e = 1; e < ne; e++) diff[sc][e] = SideBySide.meanAbsDiff(px[0], px[e]);
        }
        double memcpy = SideBySide.median(copies) / 1e6;
        System.out.printf("Images side by side, %s: 1024 x 1024 premultiplied canvas, %d rounds after %d warm-up rounds, "
                + "engines alternating; medians. memcpy of the canvas (4 MiB) in the same rounds: %.3f ms.%n%n",
                LocalDate.now(), rounds, warmup, memcpy);
        StringBuilder head = new StringBuilder("| scene |");
        StringBuilder rule = new StringBuilder("|---|");
        for (SideBySide.Engine e : engines) {
            head.append(' ').append(e.name()).append(" ms |");
            rule.append("---:|");
        }
        head.append(" wyr / memcpy | JNI / C++ | Cairo / wyr | Java2D / wyr | \u0394 JNI | \u0394 Cairo | \u0394 Java2D |");
        rule.append("---:|---:|---:|---:|---:|---:|---:|");
        System.out.println(head);
        System.out.println(rule);
        for (int sc = 0; sc < ns; sc++) {
            double[] med = new double[ne];
            for (int e = 0; e < ne; e++) med[e] = SideBySide.median(times[sc][e]) / 1e6;
            StringBuilder row = new StringBuilder("| ").append(ImageEngines.sceneName(sc)).append(" |");
            for (int e = 0; e < ne; e++) row.append(String.format(" %.3f |", med[e]));
            row.append(String.format(" %.2f |", med[0] / memcpy));
            row.append(String.format(" %.2f | %.2f | %.2f |", med[1] / med[0], med[2] / med[0], med[3] / med[0]));
            row.append(String.format(" %.3f | %.3f | %.3f |", diff[sc][1], diff[sc][2], diff[sc][3]));
            System.out.println(row);
        }
        System.out.println();
        System.out.println("Ratios are median times over wyr C++ (above 1: slower than wyr); wyr / memcpy is wyr C++ over one "
                + "memcpy of the canvas. \u0394 is the mean absolute difference per colour channel (0-255) from wyr C++'s canvas.");
    }
}
