package com.brenk.wyr.demo;

/**
 * One picture of the gallery. A new capability gets its own class, one line
 * in {@link Panels#all()} and a reference picture, written once with
 * {@code bash scripts/test-gallery.sh --update-references} and looked at
 * before it is committed.
 */
public interface Panel {
    /** File name (without .png): lower case, dashes. */
    String name();

    /** The caption above the picture. */
    String title();

    default int width() { return 480; }

    default int height() { return 320; }

    /**
     * Whether the gallery check compares the panel with its reference picture
     * tests/images/gallery/NAME.png. Only a panel whose pixels can not be
     * reproduced exactly (none so far) returns false.
     */
    default boolean hasReference() { return true; }

    /** Draws on a fresh canvas (anti-aliasing on, src-over, default pen, no clip). */
    void draw(Canvas c);
}
