// A crossing table, accumulator and output bitmap for driving the
// rasteriser directly with polygons in supersampled units.
#pragma once

#include "contour_fill.h"
#include "raster.h"

#include <stddef.h>
#include <stdint.h>

#include <utility>
#include <vector>

namespace fonttest {

using Polygon = std::vector<std::pair<int, int>>;

// Owns the buffers and points r at them, so tests can run the rasteriser without a font. A test
// walks polygons and reads the table through crossings, or calls fill, which also turns the table
// into pixels for row, rows_ and image. Since r holds raw pointers into the vectors, they must not
// be resized after construction, and a copied rig would still draw into the original's buffers.
struct RasterRig {
    std::vector<uint16_t> table;
    std::vector<uint16_t> accumulator;
    std::vector<uint8_t> bitmap;
    std::vector<int32_t> stack = std::vector<int32_t>(zef::kStackLevels * zef::kLevelWords);
    zef::Raster r;

    // An output of columns x rows pixels (8 bits, pitch = columns) at factor.
    RasterRig(int factor, int columns, int rows, int perRow = 64, bool fullValue = true)
    {
        r.factor = factor;
        r.columns = columns;
        r.rows = rows;
        r.pitch = columns;
        r.bitsPerPixel = 8;
        r.fullValue = fullValue;
        // Counted in supersampled columns: 8 columns at factor 2 give 15.
        r.lastColumn = factor == 1 ? columns - 1 : columns * factor - 1;
        r.bandFirst = 0;
        r.bandLast = rows * factor - 1;
        // A table row takes perRow words, and the first of them holds the crossing count.
        table.assign(static_cast<size_t>(rows * factor * perRow), 0);
        r.table = table.data();
        r.perRow = perRow;
        accumulator.assign(static_cast<size_t>(columns), 0);
        r.accumulator = accumulator.data();
        bitmap.assign(static_cast<size_t>(columns * rows), 0);
        r.bitmap = bitmap.data();
        // Has to come last, as it reaches the table through the fields of r set above.
        zef::clearCrossingTable(r);
    }

    // Walks the polygons (each closed by the rig) into the table; the
    // walk's result.
    int walk(const std::vector<Polygon>& polygons)
    {
        std::vector<zef::OutlinePoint> points;
        std::vector<zef::Contour> contours;
        for (const Polygon& p : polygons) {
            const uint32_t first = static_cast<uint32_t>(points.size());
            for (const auto& xy : p) {
                // The 1 marks a point on the curve, so polygons have straight edges only.
                points.push_back(zef::OutlinePoint{xy.first, xy.second, 1, 0});
            }
            // Repeating the first point closes the shape, so a square becomes a contour of 5
            // points. Each polygon needs at least one point.
            points.push_back(points[first]);
            contours.push_back(zef::Contour{first, static_cast<uint32_t>(points.size()) - first});
        }
        return zef::walkMainContours(r, points.data(), contours.data(), static_cast<uint32_t>(contours.size()),
                                     stack.data());
    }

    int fill(const std::vector<Polygon>& polygons)
    {
        const int rc = walk(polygons);
        // Runs even after a failed walk, so crossings stored before the failure still reach the
        // bitmap.
        zef::finishFill(r);
        return rc;
    }

    std::vector<int> row(int y) const
    {
        return std::vector<int>(bitmap.begin() + y * r.pitch, bitmap.begin() + (y + 1) * r.pitch);
    }
    // Both ranges are inclusive: rows_(1, 2, 0, 3) gives two rows of four pixels.
    std::vector<std::vector<int>> rows_(int y0, int y1, int x0, int x1) const
    {
        std::vector<std::vector<int>> out;
        for (int y = y0; y <= y1; ++y) {
            out.emplace_back(bitmap.begin() + y * r.pitch + x0, bitmap.begin() + y * r.pitch + x1 + 1);
        }
        return out;
    }
    std::vector<std::vector<int>> image() const
    {
        std::vector<std::vector<int>> rows;
        for (int y = 0; y < r.rows; ++y) {
            rows.push_back(row(y));
        }
        return rows;
    }
    // Crossings of a table row: x with 'd' or 'u', in table order.
    std::vector<std::pair<int, char>> crossings(int y) const
    {
        std::vector<std::pair<int, char>> out;
        // Here y is a supersampled table row, unlike the output row that row() takes.
        const uint16_t* row = zef::crossingRow(r, y);
        for (int i = 0; i < row[0]; ++i) {
            out.emplace_back(row[1 + i] & zef::kCrossingX, (row[1 + i] & zef::kCrossingDown) ? 'd' : 'u');
        }
        return out;
    }
};

}  // namespace fonttest
