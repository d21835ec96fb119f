package com.brenk.wyr.demo.panels;

import com.brenk.wyr.demo.Canvas;
import com.brenk.wyr.demo.Panel;
import com.brenk.wyr.demo.Path;
import com.brenk.wyr.internal.WYR;

/** Rectangle and path clips, with hard and with soft (anti-aliased) edges. */
public final class Clips implements Panel {
    @Override public String name() { return "clips"; }
    @Override public String title() { return "Clips: hard edges (top) and soft edges (bottom)"; }

    @Override
    public void draw(Canvas c) {
        String[] names = {"rectangle", "circle path", "star, even-odd", "star, non-zero"};
        for (int row = 0; row < 2; row++) {
            boolean soft = row == 1;
            WYR.setHint(c.g, Canvas.HINT_CLIP_ANTIALIAS, soft ? 1 : 0);
            int y = 28 + row * 144;
            c.label(10, y - 12, soft ? "soft edges" : "hard edges");
            for (int i = 0; i < 4; i++) {
                int x = 14 + i * 116;
                double cx = x + 54, cy = y + 52;
                switch (i) {
                    case 0 -> c.clipRect(x + 8, y + 4, x + 100, y + 100);
                    case 1 -> c.clip(new Path().ellipse(cx, cy, 50, 50, true), true);
                    case 2 -> c.clip(new Path().star(cx, cy, 50, 5), false);
                    default -> c.clip(new Path().star(cx, cy, 50, 5), true);
                }
                content(c, x, y);
                c.noClip();
                c.labelCentred(x + 54, y + 118, names[i]);
            }
        }
    }

    /** Diagonal stripes and a disc over a 108 x 112 cell: many edges for the clip to cut. */
    private static void content(Canvas c, int x, int y) {
        c.paint(0xFFDDE6F5);
        WYR.fillRect(c.g, x - 10, y - 10, 130, 132);
        for (int k = -6; k < 12; k++) {
            c.paint(k % 2 == 0 ? 0xFF2F6FD0 : 0xFF9CB9E8);
            int x0 = x + k * 12;
            c.fillPolygon(new int[] {x0, x0 + 12, x0 + 132, x0 + 120}, new int[] {y - 10, y - 10, y + 122, y + 122});
        }
        c.paint(0xC0E0502A);
        WYR.fillOval(c.g, x + 40, y + 36, 64, 64);
    }
}
