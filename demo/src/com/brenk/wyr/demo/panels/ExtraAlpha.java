package com.brenk.wyr.demo.panels;

import com.brenk.wyr.demo.Canvas;
import com.brenk.wyr.demo.Panel;
import com.brenk.wyr.demo.Path;
import com.brenk.wyr.internal.WYR;

/** Extra alpha fades everything drawn: opaque and translucent paint, fills and strokes. */
public final class ExtraAlpha implements Panel {
    @Override public String name() { return "extra-alpha"; }
    @Override public String title() { return "Extra alpha 0 \u2026 1 over stripes (src-over)"; }

    @Override
    public void draw(Canvas c) {
        // Stripes to see through.
        for (int k = 0; k < 24; k++) {
            c.paint(k % 2 == 0 ? 0xFF202020 : 0xFFF0F0F0);
            WYR.fillRect(c.g, k * 20, 0, 20, 320);
        }
        String[] rows = {"opaque red", "red, alpha 0.5", "pen 6, opaque blue"};
        for (int i = 0; i <= 5; i++) {
            float a = i / 5f;
            int x = 20 + i * 76;
            c.composite(Canvas.RULE_SRC_OVER, a);
            c.paint(0xFFE0502A);
            WYR.fillOval(c.g, x, 30, 60, 60);
            c.paint(0x80E0502A);
            WYR.fillRoundRect(c.g, x, 120, 60, 60, 20, 20);
            c.paint(0xFF2F6FD0);
            c.pen(6f, Canvas.CAP_ROUND, Canvas.JOIN_ROUND);
            c.stroke(new Path().moveTo(x + 4, 260).quadTo(x + 30, 200, x + 56, 260));
            c.srcOver();
            c.paint(0xFFFFFFFF);
            WYR.fillRect(c.g, x + 6, 290, 48, 20);
            c.labelCentred(x + 30, 305, String.format("%.1f", a));
        }
        c.paint(0xFFFFFFFF);
        for (int r = 0; r < rows.length; r++) {
            WYR.fillRect(c.g, 14, 7 + r * 90, 130, 18);
            c.label(18, 21 + r * 90, rows[r]);
        }
    }
}
