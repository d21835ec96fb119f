/**
 * The constants and small array builders that the calls of
 * {@link com.brenk.wyr.internal.WYR} take: hint keys and values
 * ({@link com.brenk.wyr.Hints}), compositing rules ({@link com.brenk.wyr.Rules}),
 * path segment codes and {@code drawPath} flags ({@link com.brenk.wyr.PathSegments}),
 * gradient shapes and cycles ({@link com.brenk.wyr.Gradients}), texture wrap words
 * ({@link com.brenk.wyr.TextureWraps}), pen caps and joins ({@link com.brenk.wyr.Pens}),
 * the seven-int image {@code info} arrays ({@link com.brenk.wyr.ImageInfo}) and the
 * six-int region arrays of the image operations ({@link com.brenk.wyr.Regions}).
 */
package com.brenk.wyr;
