#include "model/fonts/StaffMusicFont.h"

#include "platform/MulDiv.h"

CFontRecord StaffMusicFontRecord(int lineDistance)
{
    CFontRecord record(CFontRecord::musicFont);
    // Four line distances in 1/1000 pt: space / 2540 in * 72 pt * 1000 * 4.
    record.SetSize(MulDiv(lineDistance, 28800, 254));
    return record;
}
