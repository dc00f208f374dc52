// What a screen reader learns of the text box: the real characters of its text, never the
// stand-ins and escapes its document holds for them. Positions are the document's, so that the
// cursor, selections and the box's own accessibility events agree with what is read out.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace pelmora {

// The accessibility factory that gives each MemoEdit its interface; installed once by the first
// MemoEdit.
QAccessibleInterface* MemoAccessibleFactory(const QString& class_name, QObject* object);

}  // namespace pelmora
