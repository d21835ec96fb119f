package com.brenk.wyr.demo.panels;

import com.brenk.wyr.demo.Canvas;
import com.brenk.wyr.demo.Panel;
import com.brenk.wyr.internal.WYR;

/**
 * The 26 compositing rules. Every cell has the same backdrop: a transparent
 * cell (shown black, as the display blit drops alpha) holding an opaque blue
 * square; a red disc of alpha 0.75 is then drawn with the rule.
 */
public final class CompositeRules implements Panel {
    static final String[] RULES = {
        "clear", "src", "src-over", "dst-over", "src-in", "dst-in", "src-out", "dst-out", "dst",
        "src-atop", "dst-atop", "xor", "plus", "minus", "multiply", "screen", "overlay", "darken",
        "lighten", "color-dodge", "color-burn", "hard-light", "soft-light", "difference", "exclusion", "contrast",
    };
    private static final int COLS = 7, CELL_W = 88, CELL_H = 74, PITCH_Y = 100;

    @Override public String name() { return "composite-rules"; }
    @Override public String title() { return "The 26 compositing rules: red disc (alpha 0.75) drawn over a blue square"; }
    @Override public int width() { return 12 + COLS * (CELL_W + 4); }
    @Override public int height() { return 8 + 4 * PITCH_Y; }

    @Override
    public void draw(Canvas c) {
        for (int i = 0; i < RULES.length; i++) {
            int rule = i + 1;
            int x = 10 + (i % COLS) * (CELL_W + 4), y = 8 + (i / COLS) * PITCH_Y;
            // The common backdrop.
            c.composite(Canvas.RULE_CLEAR, 1f);
            WYR.fillRect(c.g, x, y, CELL_W, CELL_H);
            c.srcOver();
            c.paint(0xFF2F6FD0);
            WYR.fillRect(c.g, x + 8, y + 6, 46, 46);
            // The source, with the rule.
            c.composite(rule, 1f);
            c.paint(0xBFE0502A);
            WYR.fillOval(c.g, x + 30, y + 20, 50, 50);
            c.srcOver();
            c.labelCentred(x + CELL_W / 2, y + CELL_H + 15, rule + " " + RULES[i]);
        }
    }
}
