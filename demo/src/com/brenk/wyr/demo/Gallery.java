package com.brenk.wyr.demo;

import java.awt.Color;
import java.awt.Font;
import java.awt.FontMetrics;
import java.awt.Graphics2D;
import java.awt.RenderingHints;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.util.ArrayList;
import java.util.List;
import javax.imageio.ImageIO;

/**
 * Draws every panel of {@link Panels} through wyr, reads the pixels back from
 * a memory device context and writes one PNG per panel plus gallery.png, all
 * of them labelled by Java2D.
 *
 * <pre>
 *   Gallery [--out DIR] [--plain] [--only NAME,NAME...]
 * </pre>
 * --plain writes each panel's pixels exactly as wyr drew them: no caption, no
 * labels and no gallery.png (what the gallery check compares).
 */
public final class Gallery {
    private static final int TITLE = 24;
    private static final int GAP = 12;
    private static final int COLUMNS = 2;
    private static final Font TITLE_FONT = new Font(Font.SANS_SERIF, Font.BOLD, 13);
    private static final Font LABEL_FONT = new Font(Font.SANS_SERIF, Font.PLAIN, 11);

    /** One drawn panel. */
    public record Picture(Panel panel, int[] pixels, List<Canvas.Label> labels, boolean drewNothing) {}

    private Gallery() {}

    public static void main(String[] args) throws IOException {
        File out = new File("out/gallery");
        boolean plain = false;
        List<String> only = null;
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--out" -> out = new File(args[++i]);
                case "--plain" -> plain = true;
                case "--only" -> only = List.of(args[++i].split(","));
                default -> {
                    System.err.println("usage: Gallery [--out DIR] [--plain] [--only NAME,NAME...]");
                    System.exit(2);
                }
            }
        }
        if (!out.isDirectory() && !out.mkdirs()) throw new IOException("cannot create " + out);

        List<Picture> pictures = new ArrayList<>();
        for (Panel p : Panels.all()) {
            if (only != null && !only.contains(p.name())) continue;
            pictures.add(draw(p));
        }
        for (Picture pic : pictures) {
            File f = new File(out, pic.panel().name() + ".png");
            ImageIO.write(plain ? plainImage(pic) : labelledTile(pic), "png", f);
            System.out.println("  " + f.getPath() + (pic.drewNothing() ? "   (nothing drawn: the canvas shows only its backdrop)" : ""));
        }
        if (!plain) {
            File f = new File(out, "gallery.png");
            ImageIO.write(sheet(pictures), "png", f);
            System.out.println("gallery: " + f.getAbsolutePath());
        }
        System.out.println("gallery: " + pictures.size() + " panels in " + out.getAbsolutePath());
    }

    /** Draws one panel on a fresh canvas and reads its pixels back. */
    public static Picture draw(Panel p) {
        try (Canvas c = new Canvas(p.width(), p.height())) {
            p.draw(c);
            int[] px = c.pixels();
            boolean nothing = px == null;
            if (nothing) px = Canvas.emptyPixels(c.width, c.height);
            return new Picture(p, px, List.copyOf(c.labels()), nothing);
        }
    }

    static BufferedImage plainImage(Picture pic) {
        Panel p = pic.panel();
        BufferedImage img = new BufferedImage(p.width(), p.height(), BufferedImage.TYPE_INT_RGB);
        img.setRGB(0, 0, p.width(), p.height(), pic.pixels(), 0, p.width());
        return img;
    }

    /** The panel with its caption above and its labels drawn on. */
    static BufferedImage labelledTile(Picture pic) {
        Panel p = pic.panel();
        BufferedImage img = new BufferedImage(p.width(), p.height() + TITLE, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = img.createGraphics();
        try {
            g.setColor(new Color(0x2B2F36));
            g.fillRect(0, 0, p.width(), TITLE);
            g.drawImage(plainImage(pic), 0, TITLE, null);
            g.setRenderingHint(RenderingHints.KEY_TEXT_ANTIALIASING, RenderingHints.VALUE_TEXT_ANTIALIAS_ON);
            g.setFont(TITLE_FONT);
            g.setColor(Color.WHITE);
            g.drawString(p.title(), 8, 17);
            g.setFont(LABEL_FONT);
            FontMetrics fm = g.getFontMetrics();
            g.setColor(new Color(0x30343A));
            for (Canvas.Label l : pic.labels()) {
                int x = l.centred() ? l.x() - fm.stringWidth(l.text()) / 2 : l.x();
                g.drawString(l.text(), x, TITLE + l.y());
            }
        } finally {
            g.dispose();
        }
        return img;
    }

    /** All tiles, COLUMNS to a row; a tile wider than a column pair gets a row of its own. */
    static BufferedImage sheet(List<Picture> pictures) {
        List<List<BufferedImage>> rows = new ArrayList<>();
        int column = 0;
        for (Picture pic : pictures) column = Math.max(column, Math.min(pic.panel().width(), 480));
        for (Picture pic : pictures) {
            BufferedImage tile = labelledTile(pic);
            List<BufferedImage> last = rows.isEmpty() ? null : rows.get(rows.size() - 1);
            int used = 0;
            if (last != null) for (BufferedImage t : last) used += t.getWidth() + GAP;
            boolean fits = last != null && last.size() < COLUMNS && used + tile.getWidth() <= COLUMNS * (column + GAP);
            if (fits) last.add(tile);
            else rows.add(new ArrayList<>(List.of(tile)));
        }
        int w = GAP, h = GAP;
        for (List<BufferedImage> row : rows) {
            int rw = GAP, rh = 0;
            for (BufferedImage t : row) {
                rw += t.getWidth() + GAP;
                rh = Math.max(rh, t.getHeight());
            }
            w = Math.max(w, rw);
            h += rh + GAP;
        }
        BufferedImage sheet = new BufferedImage(w, h, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = sheet.createGraphics();
        try {
            g.setColor(new Color(0xD8D8D8));
            g.fillRect(0, 0, w, h);
            int y = GAP;
            for (List<BufferedImage> row : rows) {
                int x = GAP, rh = 0;
                for (BufferedImage t : row) {
                    g.drawImage(t, x, y, null);
                    x += t.getWidth() + GAP;
                    rh = Math.max(rh, t.getHeight());
                }
                y += rh + GAP;
            }
        } finally {
            g.dispose();
        }
        return sheet;
    }
}
