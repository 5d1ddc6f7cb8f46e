/* The maker's OCR program: an executable found by the full path the panel's settings give.
 *
 * ksqdFCtl.dll starts it through the shell with the parameters of KESSAOCR_PARAMETERS, the
 * image path and then the destination path, each in double quotes, and waits until the
 * program ends. The program reads the BMP image, writes the recognised text to the
 * destination path and ends; its exit code is not read.
 */
#ifndef KESSAOCR_H
#define KESSAOCR_H

#define KESSAOCR_PARAMETERS "/S \"%s\" \"%s\""

#endif
