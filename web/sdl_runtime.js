// SDL's Web Audio code calls these runtime helpers; linking this brings them in.
mergeInto(LibraryManager.library, {
  lomirka_sdl_runtime__deps: ["$autoResumeAudioContext", "$dynCall"],
  lomirka_sdl_runtime: function () {},
});
