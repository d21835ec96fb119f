/**
 * Device contexts over memory ({@link com.brenk.wyr.platform.MemoryDC}): where
 * there is no window system, the display blits of the renderer copy into them.
 */
package com.brenk.wyr.platform;
