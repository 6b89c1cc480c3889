-- What a script can no longer reach: finalisers and probing the machine's files.
function onCreate()
  safe = newproxy == nil and package.searchpath == nil and io == nil and debug == nil
end
