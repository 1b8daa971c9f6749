#include "pixbake/conversion.h"

#include "pixbake/context.h"

namespace pixbake {

// Nothing is converted yet: the run goes straight to the exit screen.
ConversionResult convert_picture(PixbakeContext& /*context*/, const DialogueAnswers& /*answers*/) {
  return ConversionResult::exit_screen();
}

}  // namespace pixbake
