package com.brenk.wyr.demo;

/**
 * One picture of the gallery. A new capability gets its own class and one
 * line in {@link Panels#all()}.
 */
public interface Panel {
    /** File name (without .png): lower case, dashes. */
    String name();

    /** The caption above the picture. */
    String title();

    default int width() { return 480; }

    default int height() { return 320; }

    /** Draws on a fresh canvas (anti-aliasing on, src-over, default pen, no clip). */
    void draw(Canvas c);
}
