package com.brenk.wyr.demo;

import java.awt.Color;
import java.awt.Font;
import java.awt.FontMetrics;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import javax.imageio.ImageIO;

/**
 * The bar chart of a side-by-side benchmark table, drawn by wyr: for every
 * scene, each engine's time over wyr's on a logarithmic axis around 1 (bars to
 * the right: wyr is faster). Reads the Markdown table the benchmark printed
 * (the columns named "X / wyr" and "JNI / C++"); the text is written with
 * Java2D on the finished picture, as the gallery's labels are.
 *   BenchPlot TABLE.md OUT.png [CAPTION]
 */
public final class BenchPlot {
    private static final int WIDTH = 880, ROW = 13, GROUP_GAP = 10, LEFT = 250, RIGHT = 44, TOP = 58, BOTTOM = 40;
    private static final int[] COLOURS = {0xFF4E79A7, 0xFFF28E2B, 0xFFE15759, 0xFF76B7B2, 0xFF59A14F, 0xFFEDC948};

    record Table(List<String> series, List<String> scenes, double[][] ratios, String title) {
        /** The axis: powers of two around every ratio, at least 0.5 to 4. */
        double[] range() {
            double lo = 0.5, hi = 4;
            for (double[] row : ratios) {
                for (double r : row) {
                    if (Double.isNaN(r) || r <= 0) continue;
                    while (r < lo && lo > 1.0 / 64) lo /= 2;
                    while (r > hi && hi < 64) hi *= 2;
                }
            }
            return new double[] {lo, hi};
        }
    }

    public static void main(String[] args) throws IOException {
        if (args.length != 2 && args.length != 3) {
            System.err.println("usage: BenchPlot TABLE.md OUT.png [CAPTION]");
            System.exit(2);
        }
        Table t = read(Files.readAllLines(new File(args[0]).toPath()));
        if (t.scenes().isEmpty()) throw new IllegalArgumentException("no side-by-side table in " + args[0]);
        ImageIO.write(draw(t, args.length > 2 ? args[2] : ""), "png", new File(args[1]));
    }

    static Table read(List<String> lines) {
        List<String> series = new ArrayList<>(), scenes = new ArrayList<>();
        List<double[]> rows = new ArrayList<>();
        List<Integer> columns = new ArrayList<>();
        String title = "";
        for (String line : lines) {
            if (line.startsWith("Side by side,")) title = line.split(";")[0].trim();
            if (!line.startsWith("|")) {
                if (!columns.isEmpty() && !rows.isEmpty()) break;  // the first table only
                continue;
            }
            String[] cells = line.substring(1).split("\\|");
            for (int i = 0; i < cells.length; i++) cells[i] = cells[i].trim();
            if (columns.isEmpty()) {
                for (int i = 0; i < cells.length; i++) {
                    if (cells[i].endsWith(" / wyr") || cells[i].equals("JNI / C++")) {
                        columns.add(i);
                        series.add(cells[i].equals("JNI / C++") ? "wyr JNI" : cells[i].substring(0, cells[i].length() - 6));
                    }
                }
                continue;
            }
            if (cells[0].startsWith("---") || cells[0].startsWith(":")) continue;
            double[] r = new double[columns.size()];
            for (int k = 0; k < r.length; k++) {
                try {
                    r[k] = Double.parseDouble(cells[columns.get(k)]);
                } catch (NumberFormatException | ArrayIndexOutOfBoundsException e) {
                    r[k] = Double.NaN;  // an engine left out of this run
                }
            }
            scenes.add(cells[0]);
            rows.add(r);
        }
        return new Table(series, scenes, rows.toArray(new double[0][]), title);
    }

    private static double xOf(double ratio, double[] range) {
        double r = Math.max(range[0], Math.min(range[1], ratio));
        double f = (Math.log(r) - Math.log(range[0])) / (Math.log(range[1]) - Math.log(range[0]));
        return LEFT + f * (WIDTH - LEFT - RIGHT);
    }

    static BufferedImage draw(Table t, String caption) {
        int n = t.series().size();
        double[] range = t.range();
        int group = n * ROW + GROUP_GAP;
        int height = TOP + t.scenes().size() * group + BOTTOM + 18;
        try (Canvas c = new Canvas(WIDTH, height)) {
            fillBox(c, 0xFFFFFFFF, 0, 0, WIDTH, height);
            // Grid at the powers of two, the line at 1 darker.
            for (double v = range[0]; v <= range[1] * 1.0001; v *= 2) {
                int x = (int) Math.round(xOf(v, range));
                fillBox(c, v == 1 ? 0xFF404040 : 0xFFD8D8D8, x, TOP - 6, v == 1 ? 2 : 1, height - TOP - BOTTOM - 12);
                c.labelCentred(x, height - BOTTOM - 2, fmt(v));
            }
            for (int s = 0; s < t.scenes().size(); s++) {
                int y0 = TOP + s * group;
                c.label(8, y0 + n * ROW / 2 + 4, t.scenes().get(s));
                for (int k = 0; k < n; k++) {
                    double r = t.ratios()[s][k];
                    if (Double.isNaN(r)) continue;
                    int one = (int) Math.round(xOf(1, range)), x = (int) Math.round(xOf(r, range));
                    int y = y0 + k * ROW + 2;
                    c.paint(COLOURS[k % COLOURS.length]);
                    com.brenk.wyr.internal.WYR.fillRoundRect(c.g, Math.min(one, x), y, Math.max(2, Math.abs(x - one)), ROW - 4, 4, 4);
                    c.label(Math.max(one, x) + 4, y + ROW - 5, fmt(r));
                }
            }
            // Legend.
            int lx = LEFT;
            for (int k = 0; k < n; k++) {
                fillBox(c, COLOURS[k % COLOURS.length], lx, height - 22, 14, 10);
                c.label(lx + 18, height - 13, t.series().get(k));
                lx += 30 + 7 * t.series().get(k).length();
            }
            int[] px = c.pixels();
            BufferedImage img = new BufferedImage(WIDTH, height, BufferedImage.TYPE_INT_RGB);
            img.setRGB(0, 0, WIDTH, height, px, 0, WIDTH);
            Graphics2D g = img.createGraphics();
            try {
                g.setRenderingHint(RenderingHints.KEY_TEXT_ANTIALIASING, RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
                g.setColor(new Color(0x202020));
                g.setFont(new Font(Font.SANS_SERIF, Font.BOLD, 13));
                g.drawString("Time of each engine over wyr's (C++ calls), log scale: right of 1, wyr is faster", 8, 18);
                g.setFont(new Font(Font.SANS_SERIF, Font.PLAIN, 11));
                g.setFont(new Font(Font.SANS_SERIF, Font.PLAIN, 10));
                g.drawString(t.title(), 8, 33);
                g.drawString(caption, 8, 46);
                g.setFont(new Font(Font.SANS_SERIF, Font.PLAIN, 11));
                FontMetrics fm = g.getFontMetrics();
                for (Canvas.Label l : c.labels()) {
                    int x = l.centred() ? l.x() - fm.stringWidth(l.text()) / 2 : l.x();
                    g.drawString(l.text(), x, l.y());
                }
            } finally {
                g.dispose();
            }
            return img;
        }
    }

    private static void fillBox(Canvas c, int argb, int x, int y, int w, int h) {
        c.paint(argb);
        com.brenk.wyr.internal.WYR.fillRect(c.g, x, y, w, h);
    }

    private static String fmt(double v) {
        if (v < 0.1) return String.format(Locale.ROOT, "%.3f", v);
        return v >= 10 ? String.format(Locale.ROOT, "%.1f", v) : String.format(Locale.ROOT, "%.2f", v);
    }
}
