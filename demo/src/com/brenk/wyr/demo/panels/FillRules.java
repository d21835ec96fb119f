package com.brenk.wyr.demo.panels;

import com.brenk.wyr.demo.Canvas;
import com.brenk.wyr.demo.Panel;
import com.brenk.wyr.demo.Path;

/** The same paths filled with the even-odd and the non-zero rule. */
public final class FillRules implements Panel {
    @Override public String name() { return "fill-rules"; }
    @Override public String title() { return "Fill rules: even-odd (top) and non-zero (bottom)"; }

    @Override
    public void draw(Canvas c) {
        String[] names = {"star", "rings, same way", "rings, opposite", "frame, same way"};
        for (int row = 0; row < 2; row++) {
            boolean nonZero = row == 1;
            int y = 28 + row * 144;
            c.label(10, y - 12, nonZero ? "non-zero" : "even-odd");
            for (int i = 0; i < 4; i++) {
                int x = 14 + i * 116;
                double cx = x + 54, cy = y + 52;
                Path p = new Path();
                switch (i) {
                    case 0 -> p.star(cx, cy, 50, 5);
                    case 1 -> p.ellipse(cx, cy, 50, 50, true).ellipse(cx, cy, 28, 28, true);
                    case 2 -> p.ellipse(cx, cy, 50, 50, true).ellipse(cx, cy, 28, 28, false);
                    default -> p.rect(cx - 48, cy - 48, 96, 96, true).rect(cx - 24, cy - 24, 48, 48, true);
                }
                c.paint(nonZero ? 0xFF2F6FD0 : 0xFFE0502A);
                c.fill(p, nonZero);
                c.labelCentred(x + 54, y + 118, names[i]);
            }
        }
    }
}
