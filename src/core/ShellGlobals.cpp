/*
 * Maps AppFont to the face the screen shows, then copies strikeout and underline, which legacyFont
 * is not given.
 */
#include "core/ShellGlobals.h"

#include "platform/ui/Fonts.h"

namespace Globals {

QFont AppScreenFont()
{
    QFont font = platform::ui::legacyFont(AppFont.family(), AppFont.pointSizeF(), AppFont.bold(),
                                          AppFont.italic());
    font.setStrikeOut(AppFont.strikeOut());
    font.setUnderline(AppFont.underline());
    return font;
}

} // namespace Globals
