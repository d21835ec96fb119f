package com.brenk.wyr.demo;

import java.awt.Color;
import java.awt.Graphics2D;
import java.awt.Image;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import javax.imageio.ImageIO;

/**
 * The README's picture: a strip of gallery panels, taken from the committed
 * reference pictures (what a person looked at), scaled down to one size.
 *   GalleryStrip REFERENCE_DIR OUT.png
 */
public final class GalleryStrip {
    private static final String[] PANELS = {
        "filled-shapes", "strokes", "gradients", "composite-rules",
        "texture-wraps", "line-patterns", "clips", "image-transforms",
    };
    private static final int COLUMNS = 4, CELL_W = 236, CELL_H = 158, GAP = 8;

    public static void main(String[] args) throws IOException {
        if (args.length != 2) {
            System.err.println("usage: GalleryStrip REFERENCE_DIR OUT.png");
            System.exit(2);
        }
        int rows = (PANELS.length + COLUMNS - 1) / COLUMNS;
        int w = COLUMNS * CELL_W + (COLUMNS + 1) * GAP, h = rows * CELL_H + (rows + 1) * GAP;
        BufferedImage strip = new BufferedImage(w, h, BufferedImage.TYPE_INT_RGB);
        Graphics2D g = strip.createGraphics();
        try {
            g.setColor(new Color(Canvas.BACKDROP & 0xFFFFFF));
            g.fillRect(0, 0, w, h);
            for (int i = 0; i < PANELS.length; i++) {
                BufferedImage p = ImageIO.read(new File(args[0], PANELS[i] + ".png"));
                double s = Math.min((double) CELL_W / p.getWidth(), (double) CELL_H / p.getHeight());
                int pw = (int) Math.round(p.getWidth() * s), ph = (int) Math.round(p.getHeight() * s);
                Image scaled = p.getScaledInstance(pw, ph, Image.SCALE_AREA_AVERAGING);
                int x = GAP + (i % COLUMNS) * (CELL_W + GAP) + (CELL_W - pw) / 2;
                int y = GAP + (i / COLUMNS) * (CELL_H + GAP) + (CELL_H - ph) / 2;
                g.drawImage(scaled, x, y, null);
                g.setColor(new Color(0xD9D5CB));
                g.drawRect(GAP + (i % COLUMNS) * (CELL_W + GAP) - 1, GAP + (i / COLUMNS) * (CELL_H + GAP) - 1, CELL_W + 1, CELL_H + 1);
            }
        } finally {
            g.dispose();
        }
        ImageIO.write(strip, "png", new File(args[1]));
    }
}
