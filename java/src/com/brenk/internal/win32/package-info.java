/**
 * Visual styles for the toolkit's native Windows controls
 * ({@link com.brenk.internal.win32.Theme}), from the brenk library.
 */
package com.brenk.internal.win32;
