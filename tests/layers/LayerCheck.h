#pragma once
// The layering check: reads the table of layers kept beside the code
// (src/LAYERS) and every #include "..." of a source tree, and tells each
// include that does not run downward.
//
// Table lines (# starts a comment):
//   <folder pattern> <layer> <reason>      a folder knows the folders of lower layers
//   allow <from folder> <to folder> <reason>  an exception, named with its reason
// A pattern is a folder under the root ("core/link") or a folder's every
// direct subfolder ("families/*"); an exact folder wins over a pattern.
#include <QString>
#include <QStringList>

namespace layers {

// What is wrong with the tree at srcRoot under the table text: one line per
// fault, each naming the file, the line and the two folders (an include of a
// folder not below the including one, a folder the table does not place, an
// exception no include needs any more, a table line that does not read).
QStringList check(const QString& srcRoot, const QString& table);

// One cycle of the folder-level include graph of the tree at srcRoot (an
// include from a file of one folder into a file of another is an edge; a
// subfolder is a folder of its own): its folders in a first line
// ("cycle: a -> b -> a"), then one include per edge, naming the file, the
// line and the included name. Empty when the graph has no cycle.
QStringList cycle(const QString& srcRoot);

} // namespace layers
