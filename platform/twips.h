// Sizes given in twips (1/1440 inch), as every height and width of the windows is: 15 twips are
// one pixel at 96 dpi, scaled by the screen's logical dpi. The one place they are converted.
#pragma once

int twipsToPixels(int twips);
int pixelsToTwips(int pixels);
