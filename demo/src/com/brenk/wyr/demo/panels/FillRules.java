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
        String[] names = {"star", "rings, same direction", "rings, opposite", "frame, same direction"};
        for (int row = 0; row < 2; row++) {
            boolean nonZero = row == 1;
            int y = 30 + row * 150;
            c.label(10, y - 12, nonZero ? "non-zero" : "even-odd");
            for (int i = 0; i < 4; i++) {
                int x = 14 + i * 116;
                double cx = x + 54, cy = y + 56;
                Path p = new Path();
                switch (i) {
                    case 0 -> p.star(cx, cy, 54, 5);
                    case 1 -> p.ellipse(cx, cy, 54, 54, true).ellipse(cx, cy, 30, 30, true);
                    case 2 -> p.ellipse(cx, cy, 54, 54, true).ellipse(cx, cy, 30, 30, false);
                    default -> p.rect(cx - 52, cy - 52, 104, 104, true).rect(cx - 26, cy - 26, 52, 52, true);
                }
                c.paint(nonZero ? 0xFF2F6FD0 : 0xFFE0502A);
                c.fill(p, nonZero);
                c.labelCentred(x + 54, y + 128, names[i]);
            }
        }
    }
}
